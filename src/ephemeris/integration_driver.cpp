#include "ephemeris/integration_driver.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/fixed_point_text.hpp"
#include "ephemeris/integration_screen.hpp"
#include "ephemeris/integrator.hpp"
#include "ephemeris/osculating_elements.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::ephemeris {

using time::kDegreesPerRadian;

namespace {

using elements::field_value;
using elements::fit_field;

// A date field as the integrator writes it: the shortest text of the single value, no blank.
std::string date_field(float value, size_t width) {
    std::string text = ui::decimal_text(value);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return fit_field(text, width);
}

// The record of the elements at jd: the input record with its orbit and date replaced.
elements::AsteroidRecord osculating_record(const elements::AsteroidRecord& input, const OsculatingElements& el, double jd) {
    elements::AsteroidRecord r = input;
    r.mean_anomaly = fixed_point_field(el.mean_anomaly_rad * kDegreesPerRadian, 10);
    r.arg_perihelion = fixed_point_field(el.arg_perihelion_rad * kDegreesPerRadian, 10);
    r.node = fixed_point_field(el.node_rad * kDegreesPerRadian, 10);
    r.inclination = fixed_point_field(el.inclination_rad * kDegreesPerRadian, 10);
    r.eccentricity = fixed_point_field(el.eccentricity, 10);
    r.semimajor_axis = fixed_point_field(el.semimajor_axis_au, 10);
    r.perihelion_distance = fixed_point_field((1 - el.eccentricity) * el.semimajor_axis_au, 10);
    const time::CalendarDate date = time::calendar_date(jd);
    r.epoch_year = date_field(date.year, 4);
    r.epoch_month = date_field(date.month, 2);
    r.epoch_day = date_field(date.day, 8);
    return r;
}

struct Pass {
    int number;                // 1 or 2
    const char* input_file;
    long input_record;
    const char* output_file;
    int output_length;
    double target_jd;
};

// The mean anomaly at the epoch of elements given with their date of perihelion: the user
// types a day of the perihelion month, and M0 = (epoch - that date) * n.
double mean_anomaly_from_perihelion(IntegrationObserver& observer, const elements::AsteroidRecord& r, double epoch,
                                    double mean_motion) {
    const double day = observer.perihelion_day(r);
    const double t_edit = time::julian_day(static_cast<float>(field_value(r.epoch_year)),
                                           static_cast<float>(field_value(r.epoch_month)), static_cast<float>(day));
    const double m0 = (epoch - t_edit) * mean_motion;
    observer.mean_anomaly_found(m0);
    return m0;
}

// Empties asteroid.pos (or the records kept in its place).
void empty_positions(platform::Files& files, IntegratedPositions* memory) {
    if (memory) {
        memory->records.clear();
        return;
    }
    // Under the integration's trap only a missing file is skipped: one that is not there to
    // remove is as empty as one made anew.
    (void)files.remove(kAsteroidPositionFile);
    platform::RecordFile empty;
    (void)files.open_record_file(kAsteroidPositionFile, kAsteroidPositionRecordLength, empty);
}

// Tells which table the dates need, and empties asteroid.pos. True when the user asked to stop
// while told: a run of many asteroids must not be held there for each.
bool report_missing_table(TreeEphemeris& ephemeris, IntegrationObserver& observer, const platform::Failure& failure,
                          double jd, IntegratedPositions* memory) {
    const long block = planet_table_block(jd);
    const std::string table = planet_table_file(block);
    const bool missing = failure.code() == platform::err::kFileNotFound;
    const platform::Failure fault = missing ? platform::Failure() : planet_table_fault(ephemeris, block);
    // The message names the table itself: the damage is said as why.
    const std::string what = missing ? " missing" : fault.ok() ? " incomplete" : " damaged (" + fault.detail() + ")";
    const bool stop = observer.asteroid_skipped("Planetary coordinates " + table + what + " - asteroid skipped", true);
    empty_positions(ephemeris.files(), memory);
    return stop;
}

// Tells why the record cannot be integrated, and empties asteroid.pos.
void report_damaged_record(platform::Files& files, IntegrationObserver& observer, long index, const std::string& fault,
                           IntegratedPositions* memory) {
    observer.asteroid_skipped("Record " + std::to_string(index) + ": " + fault + " - asteroid skipped", false);
    empty_positions(files, memory);
}

// A pass's output: its record file, or for a batch job the bytes kept in memory (record k at
// k - 1), each cut or padded with blanks to the record length as the file writes it.
class PassOutput {
public:
    PassOutput(platform::Files& files, const char* name, int length, std::vector<std::string>* memory)
        : length_(length), memory_(memory) {
        if (memory_) {
            memory_->clear();
            return;
        }
        // The last asteroid's output is emptied where it lies, or else removed and made anew.
        // A missing one (the one failure the trap skips) needs no removing.
        if (!files.open_record_file_emptied_in_place(name, length, file_)) (void)files.remove(name);
        name_ = name;
    }
    // Made anew when it could not be emptied in place (after the input is open, as before).
    void open(platform::Files& files) {
        // The integration's trap retries every failure but a missing directory's: then the
        // pass writes nothing, and the next pass reads zeros and skips the asteroid.
        if (!memory_ && !file_.is_open()) (void)files.open_record_file(name_, length_, file_);
    }
    void write(long k, std::string_view data) {
        if (!memory_) {
            // As for the open: a write the trap skipped leaves a record of zeros, and the
            // asteroid is skipped by the pass that reads it.
            (void)file_.write(k, data);
            return;
        }
        std::string bytes(data.substr(0, static_cast<size_t>(length_)));
        bytes.resize(static_cast<size_t>(length_), ' ');
        if (memory_->size() < static_cast<size_t>(k)) memory_->resize(static_cast<size_t>(k), std::string(static_cast<size_t>(length_), '\0'));
        (*memory_)[static_cast<size_t>(k - 1)] = std::move(bytes);
    }
    void close() {
        if (!memory_) file_.close();
    }

private:
    int length_;
    std::vector<std::string>* memory_;
    const char* name_ = nullptr;
    platform::RecordFile file_;
};

enum class PassOutcome { done, skipped, table_missing, damaged, stopped };

// Gaussian gravitational constant: the integrator's time unit is 1/k days.
constexpr double kGaussK = 0.01720209895;
// Closer than this to a planet at its epoch, an orbit is that planet's own (Pluto's Hill
// sphere is about 0.04 AU; no asteroid's elements are given at such an approach).
constexpr double kSamePlanetAu = 0.05;

// One pass. With memory (a batch job), asteroid.tmp and asteroid.pos are the bytes kept there.
PassOutcome run_pass(TreeEphemeris& ephemeris, IntegrationObserver& observer, const Pass& pass,
                     std::optional<EarthApproach>& closest, PlanetMasses& masses, IntegratedPositions* memory,
                     platform::RecordFile* elements_file) {
    platform::Files& files = ephemeris.files();
    observer.pass_started();
    // The second pass starts from the first one's elements, in asteroid.tmp.
    const bool input_in_memory = memory && pass.number == 2;
    PassOutput output(files, pass.output_file, pass.output_length,
                      memory ? (pass.number == 1 ? &memory->scratch_records : &memory->records) : nullptr);
    elements::AsteroidRecord record;
    if (input_in_memory) {
        record = elements::decode_record(memory->scratch_records.empty()
                                             ? std::string(static_cast<size_t>(elements::kAsteroidRecordLength), '\0')
                                             : memory->scratch_records.front());
        output.open(files);
    } else if (memory && elements_file) {
        record = elements::read_record(*elements_file, pass.input_record);
    } else {
        platform::RecordFile input;
        // An input the trap skipped reads as zeros: no equinox 2000, the asteroid is skipped.
        (void)files.open_record_file(pass.input_file, elements::kAsteroidRecordLength, input);
        output.open(files);
        record = elements::read_record(input, pass.input_record);
        input.close();
    }
    if (field_value(record.equinox) != 2000) return PassOutcome::skipped;
    // Checked before any date is computed from the record.
    if (const platform::Failure fault = orbit_fault(record)) {
        output.close();
        report_damaged_record(files, observer, pass.input_record, fault.message(), memory);
        return PassOutcome::damaged;
    }

    const double epoch = time::julian_day(static_cast<float>(field_value(record.epoch_year)),
                                          static_cast<float>(field_value(record.epoch_month)),
                                          static_cast<float>(field_value(record.epoch_day)));
    const double e = field_value(record.eccentricity);
    double a = field_value(record.semimajor_axis);
    // Elements that give the perihelion distance instead of the semi-major axis.
    if (a == 0) a = field_value(record.perihelion_distance) / (1 - e);
    if (field_value(record.equinox) != 2000 || !(e < 0.9) || pass.target_jd == epoch || !(a > 0))
        return PassOutcome::skipped;

    observer.initial_elements(record, pass.target_jd);
    const double h = pass.target_jd >= epoch ? 10 : -10;
    const double n = std::pow(a, -1.5) * 0.01720209895;
    double m0;
    if (field_value(record.mean_anomaly) != 0) {
        m0 = field_value(record.mean_anomaly) / kDegreesPerRadian;
        observer.initial_perihelion(epoch - m0 / n);
    } else {
        m0 = mean_anomaly_from_perihelion(observer, record, epoch, n);
    }

    double missing_jd = 0;
    Integrator in;
    in.orbit = two_body_orbit(epoch, a, e, m0, field_value(record.arg_perihelion) / kDegreesPerRadian,
                              field_value(record.node) / kDegreesPerRadian, field_value(record.inclination) / kDegreesPerRadian);
    in.planets = [&](double jd, PlanetPositions& out) {
        platform::Failure failed = read_planet_positions(ephemeris, jd, out);
        if (failed) missing_jd = jd;
        return failed;
    };
    in.step_days = h;
    auto fail = [&](const platform::Failure& failed) {
        output.close();
        return report_missing_table(ephemeris, observer, failed, missing_jd, memory) ? PassOutcome::stopped
                                                                                     : PassOutcome::table_missing;
    };
    // 134340 Pluto is planet 9 of the tables as well: a body that stands where a perturbing
    // planet stands at its epoch is that planet, and is not pulled by itself (which would
    // throw it off its orbit). Decided at the elements' own epoch, where the two agree best,
    // and kept for the second pass.
    if (PlanetPositions at_epoch; in.planets(epoch, at_epoch).ok()) {
        const Vec3 start = kepler_state(in.orbit, epoch).position;
        for (size_t planet = 1; planet < masses.size(); ++planet)
            if (norm(start - at_epoch.position[planet]) < kSamePlanetAu) masses[planet] = 0;
    }
    in.masses = masses;
    if (const platform::Failure failed = start_integration(in)) return fail(failed);
    observer.osculating_header();

    elements::AsteroidRecord last = record;
    long k = 1;
    for (;;) {
        if (const platform::Failure failed = integration_step(in)) return fail(failed);
        const OrbitState centre = centre_state(in);
        const double t = epoch + in.t - 3 * h;
        const OsculatingElements el = osculating_elements(centre);
        PlanetPositions now, before, after;
        for (auto [jd, out] : {std::pair{t, &now}, std::pair{t - 10, &before}, std::pair{t + 10, &after}})
            if (const platform::Failure failed = in.planets(jd, *out)) return fail(failed);
        const GeocentricPlace place = geocentric_place(centre, now.position[3], before.position[3], after.position[3]);
        const EarthApproach near = nearest_earth_approach(t, centre.position, kGaussK * centre.velocity,
                                                          before.position[3], now.position[3], after.position[3]);
        if (near.distance_au < kCloseApproachAu && (!closest || near.distance_au < closest->distance_au)) closest = near;
        observer.step(t, el, perihelion_date(t, el));
        last = osculating_record(record, el, t);
        if (pass.number == 2) {
            AsteroidPositionRecord out;
            out.elements = last;
            out.ra_hours = fixed_point_field(place.ra_hours, 11);
            out.dec_degrees = fixed_point_field(place.dec_degrees, 11);
            out.distance_au = fixed_point_field(place.distance_au, 8);
            output.write(k++, encode_position_record(out));
        }
        observer.step_done();
        if (!(h > 0 ? t < pass.target_jd : t > pass.target_jd)) break;
    }
    if (pass.number == 1) output.write(1, elements::encode_record(last));
    return PassOutcome::done;
}

// A field's text for a message: printable characters only, no padding.
std::string shown(std::string_view field) {
    std::string text;
    for (char c : field)
        if (c >= 32 && c < 127) text += c;
        else text += '?';
    return ui::trimmed(text);
}

// The fault of orbit_fault in words, or empty.
std::string orbit_fault_text(const elements::AsteroidRecord& r) {
    // Limits far outside every real orbit, inside which the arithmetic stays exact enough
    // and every loop of the integration ends: a mean anomaly of more than 10000 turns has
    // lost its fraction of a turn; the calendar formulas hold from the year 1000 to 3000.
    constexpr double kMaxAngleDeg = 3.6e6;
    const struct { const char* name; std::string_view text; double limit; } fields[] = {
        {"epoch month", r.epoch_month, 1e4},           {"epoch day", r.epoch_day, 1e6},
        {"mean anomaly", r.mean_anomaly, kMaxAngleDeg}, {"argument of perihelion", r.arg_perihelion, kMaxAngleDeg},
        {"node", r.node, kMaxAngleDeg},                {"inclination", r.inclination, kMaxAngleDeg},
        {"eccentricity", r.eccentricity, 1e6},         {"semi-major axis", r.semimajor_axis, 1e6},
        {"perihelion distance", r.perihelion_distance, 1e6},
    };
    // A field that is no number would read as 0 (an eccentricity "nan": a circular orbit) or as
    // its leading digits, and the search would follow an orbit the record does not hold.
    const struct { const char* name; std::string_view text; } numbers[] = {
        {"equinox", r.equinox},
        {"epoch year", r.epoch_year},
        {"epoch month", r.epoch_month},
        {"epoch day", r.epoch_day},
        {"mean anomaly", r.mean_anomaly},
        {"argument of perihelion", r.arg_perihelion},
        {"node", r.node},
        {"inclination", r.inclination},
        {"eccentricity", r.eccentricity},
        {"semi-major axis", r.semimajor_axis},
        {"perihelion distance", r.perihelion_distance},
        {"magnitude H", r.mag_h},
        {"magnitude coefficient", r.mag_log_r_coeff},
        {"slope parameter", r.mag_phase_coeff},
        {"diameter", r.diameter_km},
    };
    for (const auto& f : numbers)
        if (!ui::holds_one_number(f.text)) return std::string(f.name) + " \"" + shown(f.text) + "\" is not a number";
    const double year = field_value(r.epoch_year);
    if (!(year >= 1000 && year <= 3000)) return "epoch year " + shown(r.epoch_year) + " is outside 1000 to 3000";
    for (const auto& f : fields) {
        const double v = field_value(f.text);
        if (!std::isfinite(v)) return std::string(f.name) + " " + shown(f.text) + " is not a number";
        if (std::fabs(v) > f.limit) return std::string(f.name) + " " + shown(f.text) + " is out of range";
    }
    const double e = field_value(r.eccentricity);
    if (e < 0) return "eccentricity " + shown(r.eccentricity) + " is negative";
    double a = field_value(r.semimajor_axis);
    if (a == 0 && e < 1) a = field_value(r.perihelion_distance) / (1 - e);
    // An orbit whose perihelion lies inside the Sun (radius 0.00465 AU) is no orbit; a = 0 is
    // passed over as before.
    if (a != 0 && e < 0.9 && !(a * (1 - e) >= 0.005)) {
        const bool from_q = field_value(r.semimajor_axis) == 0;
        return std::string(from_q ? "perihelion distance " : "semi-major axis ") +
               shown(from_q ? r.perihelion_distance : r.semimajor_axis) + " puts the perihelion inside the Sun";
    }
    return {};
}

}  // namespace

platform::Failure orbit_fault(const elements::AsteroidRecord& record) {
    std::string fault = orbit_fault_text(record);
    return fault.empty() ? platform::Failure() : platform::Failure::stated(std::move(fault));
}

EarthApproach nearest_earth_approach(double t, const Vec3& position, const Vec3& velocity_per_day,
                                     const Vec3& earth_before, const Vec3& earth_now, const Vec3& earth_after) {
    const Vec3 relative = position - earth_now;
    const Vec3 motion = velocity_per_day - (1.0 / 20) * (earth_after - earth_before);
    const double speed2 = dot(motion, motion);
    double dt = speed2 > 0 ? -dot(relative, motion) / speed2 : 0;
    dt = std::clamp(dt, -5.0, 5.0);
    return {t + dt, norm(relative + dt * motion)};
}

platform::TrapAnswer integration_error_trap(platform::Platform& p, int code) {
    if (code == platform::err::kFileNotFound) return platform::TrapAnswer::skip;
    return ui::ask_to_retry(p, code);
}

namespace {

// Both passes under the given error trap; approach receives the closest approach of the passes
// done so far.
IntegrationOutcome integrate(TreeEphemeris& ephemeris, IntegrationObserver& observer, long record_index,
                             double start_jd, double end_jd_plus_10, platform::ErrorTrap error_trap,
                             std::optional<EarthApproach>& approach, IntegratedPositions* memory = nullptr,
                             platform::RecordFile* elements_file = nullptr) {
    const platform::TrapGuard trap(ephemeris.files(), std::move(error_trap));
    const Pass passes[2] = {
        {1, elements::kElementsFile, record_index, kAsteroidScratchFile, elements::kAsteroidRecordLength, start_jd - 10},
        {2, kAsteroidScratchFile, 1, kAsteroidPositionFile, kAsteroidPositionRecordLength, end_jd_plus_10},
    };
    bool integrated = true;
    std::optional<EarthApproach> closest;
    PlanetMasses masses = kPlanetMasses;
    approach = std::nullopt;
    for (const Pass& pass : passes) {
        const PassOutcome outcome = run_pass(ephemeris, observer, pass, closest, masses, memory, elements_file);
        approach = closest;
        switch (outcome) {
            case PassOutcome::done: break;
            case PassOutcome::skipped: integrated = false; break;
            case PassOutcome::table_missing: return IntegrationOutcome::table_missing;
            case PassOutcome::damaged: return IntegrationOutcome::damaged;
            case PassOutcome::stopped: return IntegrationOutcome::stopped;
        }
    }
    return integrated ? IntegrationOutcome::integrated : IntegrationOutcome::skipped;
}

// A file error that ends an integration without a user.
struct FileFailed {
    int code;
};

}  // namespace

IntegrationOutcome integrate_asteroid(platform::Platform& p, TreeEphemeris& files, long record_index, double start_jd,
                                      double end_jd_plus_10) {
    IntegrationScreen screen(p, true);
    std::optional<EarthApproach> approach;
    return integrate(files, screen, record_index, start_jd, end_jd_plus_10,
                     [&p](int code) { return integration_error_trap(p, code); }, approach);
}

namespace {

UnattendedIntegration integrate_without_user(TreeEphemeris& files, IntegrationObserver& observer, long record_index,
                                             double start_jd, double end_jd_plus_10, IntegratedPositions* memory,
                                             platform::RecordFile* elements_file) {
    UnattendedIntegration result;
    // As integration_error_trap, except that nobody is there to press the key before a retry.
    auto trap = [](int code) {
        if (code == platform::err::kFileNotFound) return platform::TrapAnswer::skip;
        throw FileFailed{code};
    };
    try {
        result.outcome = integrate(files, observer, record_index, start_jd, end_jd_plus_10, trap, result.earth_approach,
                                   memory, elements_file);
    } catch (const FileFailed& failed) {
        result.outcome = IntegrationOutcome::file_failed;
        result.failure = platform::Failure::file(failed.code);
    }
    return result;
}

}  // namespace

UnattendedIntegration integrate_asteroid_unattended(TreeEphemeris& files, IntegrationObserver& observer,
                                                    long record_index, double start_jd, double end_jd_plus_10) {
    return integrate_without_user(files, observer, record_index, start_jd, end_jd_plus_10, nullptr, nullptr);
}

UnattendedIntegration integrate_asteroid_unattended(platform::Platform& p, TreeEphemeris& files, long record_index,
                                                    double start_jd, double end_jd_plus_10) {
    IntegrationScreen screen(p, true);
    return integrate_asteroid_unattended(files, screen, record_index, start_jd, end_jd_plus_10);
}

UnattendedIntegration integrate_asteroid_in_memory(TreeEphemeris& files, IntegrationObserver& observer,
                                                   platform::RecordFile& elements_file, long record_index,
                                                   double start_jd, double end_jd_plus_10, IntegratedPositions& into) {
    return integrate_without_user(files, observer, record_index, start_jd, end_jd_plus_10, &into, &elements_file);
}

UnattendedIntegration integrate_asteroid_in_memory(platform::Platform& p, TreeEphemeris& files,
                                                   platform::RecordFile& elements_file, long record_index,
                                                   double start_jd, double end_jd_plus_10, IntegratedPositions& into) {
    // The job's screen is nobody's: only what asks or tells the user is put on it.
    IntegrationScreen screen(p, false);
    return integrate_asteroid_in_memory(files, screen, elements_file, record_index, start_jd, end_jd_plus_10, into);
}

}  // namespace zelmar::ephemeris
