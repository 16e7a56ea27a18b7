#include "search/asteroid_search.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "catalogue/asteroid_ephemeris.hpp"
#include "catalogue/one_off_star.hpp"
#include "catalogue/zone_files.hpp"
#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/planet_series.hpp"
#include "search/planet_tables_needed.hpp"
#include "search/search_stop.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "time/universal_time.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::search {

using time::kDegreesPerRadian;
using time::kPi;
using time::kTwoPi;

using platform::Platform;
using ui::print_at;

namespace {

// One of the three samples of the quadratic: a record of asteroid.pos and its place.
struct Sample {
    ephemeris::AsteroidPositionRecord record;
    double ra = 0;   // radians
    double dec = 0;  // radians
    float distance = 0;
};

// The records of asteroid.pos: the file's, or those a batch job's integration kept in memory
// (a record past the end reads as zero bytes in both).
class Positions {
public:
    Positions(platform::RecordFile& file, const ephemeris::IntegratedPositions* memory) : file_(file), memory_(memory) {}
    long count() const { return memory_ ? static_cast<long>(memory_->records.size()) : file_.record_count(); }
    void read(long k, std::string& bytes) {
        if (!memory_) {
            // A record the trap skipped reads as zeros: no place, and nothing found there.
            (void)file_.read(k, bytes);
        } else if (k >= 1 && k <= count()) {
            bytes = memory_->records[static_cast<size_t>(k - 1)];
        } else {
            bytes.assign(static_cast<size_t>(ephemeris::kAsteroidPositionRecordLength), '\0');
        }
    }

private:
    platform::RecordFile& file_;
    const ephemeris::IntegratedPositions* memory_;
};

Sample read_sample(Positions& file, long k) {
    std::string bytes;
    file.read(k, bytes);
    Sample s;
    s.record = ephemeris::decode_position_record(bytes);
    s.ra = ui::read_number(s.record.ra_hours) * 15 / kDegreesPerRadian;
    s.dec = ui::read_number(s.record.dec_degrees) / kDegreesPerRadian;
    s.distance = static_cast<float>(ui::read_number(s.record.distance_au));
    return s;
}

// The zone's name without its directory, as the search lists it.
std::string file_part(const std::string& zone) { return zone.substr(zone.find_last_of('\\') + 1); }

struct Source {
    std::string zone;  // empty for the one-off star
    bool last = false;
};

}  // namespace

AsteroidSearch asteroid_search_of(const SearchRun& run, bool append_events) {
    AsteroidSearch search;
    search.occelmnt_extension = run.occelmnt_extension;
    search.append_events = append_events;
    search.delta_t_hours = run.delta_t_hours;
    search.use_one_off_catalogue = run.use_one_off_catalogue;
    return search;
}

Quadratic quadratic_through(double y0, double y1, double y2) {
    const double d1 = y1 - y0;
    const double d2 = y2 - y1;
    Quadratic q;
    q.a2 = (d2 - d1) / 200;
    q.a1 = d1 / 10 - 10 * q.a2;
    q.y0 = y0;
    return q;
}

std::vector<std::string> zone_sources(double dec_lo_deg, double dec_hi_deg) {
    std::vector<std::string> sources = catalogue::zones_between(dec_lo_deg - 0.7, dec_hi_deg + 0.7);
    sources.emplace_back(catalogue::kBrightStarZone);
    return sources;
}

IndexLines index_lines(double ra_lo_deg, double ra_hi_deg) {
    IndexLines lines;
    lines.lo = static_cast<int>(std::floor(ra_lo_deg + 0.98));
    lines.hi = static_cast<int>(std::floor(ra_hi_deg + 1.99));
    if (lines.hi > 361) lines.hi -= 360;
    if (lines.lo < 1) lines.lo = 1;
    if (lines.lo > 361) lines.lo = 361;
    return lines;
}

bool passes_interpolated_track(const DayTables& day, int i, const StarPlace& star) {
    const auto idx = static_cast<size_t>(i);
    const Track daily =
        track_between(shadow_coordinates(day.ra_i[idx], star.ra, day.dec_i[idx], star.dec, day.distance_i[idx]),
                      shadow_coordinates(day.ra_i[idx + 1], star.ra, day.dec_i[idx + 1], star.dec, day.distance_i[idx + 1]));
    const double h = std::floor(24 * daily.f);
    auto point = [&](double t) {
        return shadow_coordinates(day.ra.at(t), star.ra, day.dec.at(t), star.dec, static_cast<float>(day.distance.at(t)));
    };
    const Track hourly = track_between(point(i + h / 24), point(i + (h + 1) / 24));
    return std::fabs(hourly.d) < 15;
}

std::optional<FinalHour> narrow_to_final_hour(double jd_i, const StarPlace& star, const PlaceAt& place) {
    auto point = [&](const catalogue::ApparentPlace& a) {
        return shadow_coordinates(a.ra_hours * 15 / kDegreesPerRadian, star.ra, a.dec_degrees / kDegreesPerRadian, star.dec,
                                  static_cast<float>(a.distance_au));
    };
    // Stage 2: the exact daily track.
    const Track daily = track_between(point(place(jd_i, 0.00001f)), point(place(jd_i + 1, 0.00001f)));
    const double h = std::floor(24 * daily.f);
    if (std::fabs(daily.d) >= 8) return std::nullopt;
    // Stage 3: the exact hourly track.
    const Track hourly = track_between(point(place(jd_i + h / 24, 0.000001f)), point(place(jd_i + (h + 1) / 24, 0.000001f)));
    const int m = static_cast<int>(std::floor(h + hourly.f));
    if (std::fabs(hourly.d) >= 4) return std::nullopt;
    // Stage 4: the final hour with the full planetary theory.
    FinalHour final_hour;
    final_hour.m = m;
    final_hour.place_start = place(jd_i + m / 24.0, 0);
    final_hour.place_end = place(jd_i + (m + 1) / 24.0, 0);
    final_hour.start = point(final_hour.place_start);
    final_hour.track = track_between(final_hour.start, point(final_hour.place_end));
    final_hour.t_hours = static_cast<float>(m) + final_hour.track.f;
    return final_hour;
}

namespace {

// The screen's running texts, "Record #####" with the record read and "PPM ######" with the
// star that passed the window, change with every star. Nobody sees the screen until the
// search next draws, waits or computes an ephemeris, so a text is written only then: before
// anything else uses the console, each pending text once, in the order of its last change.
// The console is then left as writing each at once would have left it.
class RunningTexts {
public:
    explicit RunningTexts(platform::Console& con) : con_(con) {}
    void record(long r) { change(record_, r); }
    void star(long number) { change(star_, number); }
    void show() {
        if (record_.pending && star_.pending && star_.order < record_.order) show_star();
        if (record_.pending) {
            print_at(con_, 3, 67, ui::apply_template("Record #####", static_cast<double>(record_.value)), 10, 0);
            record_.pending = false;
        }
        if (star_.pending) show_star();
    }

private:
    struct Text {
        long value = 0;
        bool pending = false;
        long order = 0;
    };
    void change(Text& text, long value) {
        text.value = value;
        text.pending = true;
        text.order = ++changes_;
    }
    void show_star() {
        print_at(con_, 1, 40, ui::apply_template("PPM ######", static_cast<double>(star_.value)), 13, 0);
        star_.pending = false;
    }

    platform::Console& con_;
    Text record_, star_;
    long changes_ = 0;
};

// The F2 screen of one asteroid's search: the asteroid and the day with "Press ESC to abort"
// on row 1, the zones on row 3, the running texts, and the events found from row 8.
class AsteroidSearchScreen : public AsteroidSearchObserver {
public:
    explicit AsteroidSearchScreen(Platform& p) : p_(p), running_(p.console) {}
    // Before the search opens its files: a clear screen; then the heading of the events.
    void clear() {
        p_.console.set_colour(7, 0);
        p_.console.clear();
    }
    void heading() { print_at(p_.console, 6, 1, "Occultations found:", 6, 0); }

    std::string day_started(const std::string& asteroid, double jd) override {
        print_at(p_.console, 1, 1, asteroid, 11, 0);
        print_at(p_.console, 1, 25, time::calendar_date(jd).text, 14, 0);
        print_at(p_.console, 1, 60, "Press ESC to abort  ", 12, 0);
        return p_.poll_key();
    }
    void zones_read(const std::vector<std::string>& zones) override {
        // The zones of the next day are mostly the same: their line is made again only when not.
        if (zones != listed_zones_) {
            zone_list_ = "Searching ";
            for (const auto& z : zones) zone_list_ += file_part(z) + "  ";
            zone_list_ += std::string(40, ' ');
            listed_zones_ = zones;
        }
        print_at(p_.console, 3, 1, zone_list_, 3, 0);
    }
    void record_read(long record) override { running_.record(record); }
    void star_in_window(long number) override { running_.star(number); }
    void texts_due() override { running_.show(); }
    void computing_place() override { p_.console.set_colour(ephemeris::kSeriesColour); }
    void event_written(long star_number, const events::EventRecord& e) override {
        platform::Console& con = p_.console;
        con.locate(8 + events_shown_, 1);
        con.set_colour(13, 0);
        con.print(ui::apply_template(" PPM ######  ", static_cast<double>(star_number)));
        con.set_colour(14, 0);
        con.print(elements::fit_field(e.date_text, 13));
        con.set_colour(11, 0);
        con.print(ui::format_using(" at ##h ##.#m UT.    ", {e.hour, e.minutes}));
        events_shown_ = std::min(events_shown_ + 1, 30);
    }

private:
    Platform& p_;
    RunningTexts running_;
    std::vector<std::string> listed_zones_;  // the zones of the line "Searching ..."
    std::string zone_list_;
    int events_shown_ = 0;
};

// The Earth's place of the planetary theory at the instants the stages ask for. Every star of
// a day that reaches stage 2 asks for the same two, and the stars of one hour for the same
// ones again: the last few are kept. The others come from the run's memo when there is one.
class EarthPlaces {
public:
    explicit EarthPlaces(EarthPlaceMemo* memo) : memo_(memo) {}
    catalogue::EarthPlace at(ephemeris::TreeEphemeris& files, double jd, float precision) {
        for (const Kept& k : kept_)
            if (k.used && k.jd == jd && k.precision == precision) return k.earth;
        const catalogue::EarthPlace earth = memo_ ? memo_->at(files, jd, precision) : theory_place(files, jd, precision);
        Kept& slot = kept_[next_];
        next_ = (next_ + 1) % kept_.size();
        slot = {true, jd, precision, earth};
        return slot.earth;
    }

private:
    static constexpr int kEarth = 3;
    static catalogue::EarthPlace theory_place(ephemeris::TreeEphemeris& files, double jd, float precision) {
        const ephemeris::PlanetPosition e = ephemeris::compute_planet_position(files, jd, kEarth, precision);
        return {e.equatorial_au[0], e.equatorial_au[1], e.equatorial_au[2], e.radius_au};
    }
    struct Kept {
        bool used = false;
        double jd = 0;
        float precision = 0;
        catalogue::EarthPlace earth;
    };
    EarthPlaceMemo* memo_;
    std::array<Kept, 16> kept_{};
    size_t next_ = 0;
};

// Everything the search of one asteroid keeps while it walks the period.
class AsteroidSearcher {
public:
    AsteroidSearcher(platform::Files& files, ephemeris::TreeEphemeris& eph, catalogue::ZoneCache& zones,
                     const AsteroidSearch& search, Positions& positions, platform::TextOutput& out,
                     EarthPlaceMemo* earth_places, std::string* records, AsteroidSearchObserver* observer)
        : files_(files), ephemeris_(eph), zones_(zones), search_(search), positions_(positions), out_(out), records_(records),
          observer_(observer), earth_(earth_places) {}

    // Searches the ten days from record k - 2; true when the user pressed Escape.
    bool search_step(long k, const Sample& s0, const Sample& s1, const Sample& s2);
    long events() const { return events_; }
    const std::string& last_key() const { return last_key_; }

private:
    bool search_day(long k, int i);
    // The day's window, widened by 0.001 radian in right ascension and 0.002 in declination.
    bool in_window(double ra, double dec) const {
        return ra_lo_ - 0.001 < ra && ra < ra_hi_ + 0.001 && dec_lo_ - 0.002 < dec && dec < dec_hi_ + 0.002;
    }
    void scan(const Source& source, long first, long last, double offset, long k, int i, const std::string& one_off_name);
    void candidate(const catalogue::StarRecord& star, const Source& source, double offset, long k, int i,
                   const std::string& star_name);
    void write_event(const FinalHour& fh, const StarPlace& star, float star_mag, const std::string& star_name,
                     long number, long k, int i);
    // The asteroid's apparent place from the step's elements.
    catalogue::ApparentPlace place_at(const catalogue::ElementRates& rates, double jd, float precision) {
        if (observer_) observer_->computing_place();
        return catalogue::asteroid_ephemeris(ephemeris_.files(), step_numbers_, rates, jd, 500,
                                             earth_.at(ephemeris_, jd, precision));
    }

    platform::Files& files_;
    ephemeris::TreeEphemeris& ephemeris_;
    catalogue::ZoneCache& zones_;
    const AsteroidSearch& search_;
    Positions& positions_;
    platform::TextOutput& out_;
    std::string* records_;  // a batch job's records, instead of out_
    AsteroidSearchObserver* observer_;  // none for a batch job, whose screen nobody sees
    DayTables day_;
    std::string number_name_;  // the number and name fields of the asteroid (20 bytes)
    std::string ident_shown_;  // as the screen shows them
    double years_ = 0;         // since J2000.0, for proper motion
    double ra_lo_ = 0, ra_hi_ = 0, dec_lo_ = 0, dec_hi_ = 0;
    long last_candidate_number_ = 0;
    std::string last_candidate_object_;
    long events_ = 0;
    std::string last_key_;
    std::optional<catalogue::OneOffStar> one_off_;
    // The events written for this asteroid: star number and dynamical time of closest approach.
    std::vector<std::pair<long, double>> written_;
    // The base elements and rates of the step, read when a star first reaches stage 2.
    std::optional<std::pair<elements::AsteroidRecord, catalogue::ElementRates>> step_elements_;
    catalogue::EphemerisElements step_numbers_;  // the base elements read as numbers
    EarthPlaces earth_;
};

bool AsteroidSearcher::search_step(long k, const Sample& s0, const Sample& s1, const Sample& s2) {
    std::array<double, 3> ra = {s0.ra, s1.ra, s2.ra};
    // Right ascension continuity across 0h.
    for (int j = 0; j < 2; ++j)
        if (ra[static_cast<size_t>(j)] > kTwoPi) ra[static_cast<size_t>(j)] -= kTwoPi;
    if (std::fabs(ra[0] - ra[2]) > kPi || std::fabs(ra[1] - ra[2]) > kPi)
        for (double& a : ra)
            if (a < kPi) a += kTwoPi;
    day_.ra = quadratic_through(ra[0], ra[1], ra[2]);
    day_.dec = quadratic_through(s0.dec, s1.dec, s2.dec);
    day_.distance = quadratic_through(s0.distance, s1.distance, s2.distance);
    const elements::AsteroidRecord& r = s2.record.elements;
    const float year = static_cast<float>(elements::field_value(r.epoch_year));
    const float month = static_cast<float>(elements::field_value(r.epoch_month));
    const float day = static_cast<float>(elements::field_value(r.epoch_day));
    for (int i = 0; i <= 10; ++i) {
        const auto idx = static_cast<size_t>(i);
        day_.ra_i[idx] = day_.ra.at(i);
        day_.dec_i[idx] = day_.dec.at(i);
        day_.distance_i[idx] = static_cast<float>(day_.distance.at(i));
        day_.jd_i[idx] = time::julian_day(year, month, day + static_cast<float>(i) - 20);
    }
    number_name_ = elements::encode_record(s0.record.elements).substr(0, 20);
    ident_shown_ = elements::asteroid_ident_shown(number_name_);
    step_elements_.reset();
    for (int i = 0; i <= 9; ++i)
        if (search_day(k, i)) return true;
    return false;
}

bool AsteroidSearcher::search_day(long k, int i) {
    const auto idx = static_cast<size_t>(i);
    ra_lo_ = std::min(day_.ra_i[idx], day_.ra_i[idx + 1]);
    ra_hi_ = std::max(day_.ra_i[idx], day_.ra_i[idx + 1]);
    dec_lo_ = std::min(day_.dec_i[idx], day_.dec_i[idx + 1]);
    dec_hi_ = std::max(day_.dec_i[idx], day_.dec_i[idx + 1]);
    last_key_ = observer_ ? observer_->day_started(ident_shown_, day_.jd_i[idx]) : std::string();
    if (last_key_ == "\x1b") return true;
    years_ = (day_.jd_i[idx] - 2451545) / 365.25;

    if (search_.use_one_off_catalogue) {
        // The one-off star does not change during a search: it is read once per asteroid.
        if (!one_off_) one_off_ = catalogue::read_one_off_star(files_);
        const catalogue::OneOffStar& one_off = *one_off_;
        Source source{"", true};
        const std::string name = one_off.name;
        catalogue::StarRecord star = one_off.star;
        star.number = catalogue::kOneOffNumber;
        if (!(star.number == last_candidate_number_ && ui::trimmed_right(number_name_.substr(5)) == last_candidate_object_))
            candidate(star, source, 0, k, i, name);
        // A day carried past 24h by the continuity rule meets a star just after 0h a turn
        // higher, as the catalogue's stars are met in the first pass of a wrapped window.
        if (ra_hi_ + 0.001 > kTwoPi &&
            !(star.number == last_candidate_number_ && ui::trimmed_right(number_name_.substr(5)) == last_candidate_object_))
            candidate(star, source, kTwoPi, k, i, name);
        if (observer_) observer_->texts_due();
        return false;
    }
    const std::vector<std::string> zones = zone_sources(dec_lo_ * kDegreesPerRadian, dec_hi_ * kDegreesPerRadian);
    if (observer_) observer_->zones_read(zones);
    for (size_t z = 0; z < zones.size(); ++z) {
        const Source source{zones[z], z + 1 == zones.size()};
        const IndexLines lines = index_lines(ra_lo_ * kDegreesPerRadian, ra_hi_ * kDegreesPerRadian);
        // The index, looked up once for the day's four lines.
        const catalogue::ZoneIndex& index = zones_.index(source.zone);
        catalogue::require_sound_index(index, source.zone);
        const long s0 = index.line(1);
        const long s1 = index.line(lines.lo);
        const long s2 = index.line(lines.hi);
        const long s3 = index.line(361);
        if (s1 >= s2) {
            // The day's window wraps through 0h: the stars after 0h with 2 pi added, then
            // those before it.
            scan(source, s0, s2, kTwoPi, k, i, "");
            scan(source, s1, s3, 0, k, i, "");
        } else {
            scan(source, s1, s2, 0, k, i, "");
        }
    }
    return false;
}

void AsteroidSearcher::scan(const Source& source, long first, long last, double offset, long k, int i,
                            const std::string& one_off_name) {
    if (first < 1) first = 1;
    // N0 is read as the scan begins, so a zone whose data file is missing fails here.
    zones_.header(source.zone);
    const catalogue::StarWindow stars = zones_.star_window(source.zone, first, last);
    // The window's edges as in_window widens them, worked out once for the scan: the same
    // values, so the same stars pass.
    const double ra_min = ra_lo_ - 0.001, ra_max = ra_hi_ + 0.001, dec_min = dec_lo_ - 0.002, dec_max = dec_hi_ + 0.002;
    for (long j = 0; j < stars.size(); ++j) {
        if (observer_) observer_->record_read(stars.first + j);
        const long number = stars.number(j);
        if (number == last_candidate_number_ && ui::trimmed_right(number_name_.substr(5)) == last_candidate_object_) continue;
        // The place alone for the window test; the whole record for the stars inside it.
        const catalogue::StarPosition at = catalogue::decode_star_position(stars.bytes(j));
        const double ra = at.ra_rad + offset;
        // All four tested at once (no test has an effect): fewer branches to guess.
        const bool inside = (ra_min < ra) & (ra < ra_max) & (dec_min < at.dec_rad) & (at.dec_rad < dec_max);
        if ((source.last && at.skip) || !inside) continue;
        catalogue::StarRecord star = catalogue::decode_star(stars.bytes(j));
        star.number = number;
        candidate(star, source, offset, k, i, one_off_name);
    }
    if (observer_) observer_->texts_due();
}

void AsteroidSearcher::candidate(const catalogue::StarRecord& star, const Source& source, double offset, long k,
                                 int i, const std::string& one_off_name) {
    StarPlace place{star.ra_rad + offset, star.dec_rad};
    if ((source.last && star.skip) || !in_window(place.ra, place.dec)) return;
    if (observer_) observer_->star_in_window(star.number);
    place.ra += star.pm_ra * years_ * 15 / time::kTenThousandthArcsecondsPerRadian;
    place.dec += star.pm_dec * years_ / time::kMilliarcsecondsPerRadian;
    if (!passes_interpolated_track(day_, i, place)) return;
    if (observer_) observer_->texts_due();  // before the ephemeris is computed

    if (!step_elements_) {
        std::string bytes;
        positions_.read(k - 1, bytes);
        const auto later = ephemeris::decode_position_record(bytes).elements;
        positions_.read(k - 2, bytes);
        const auto base = ephemeris::decode_position_record(bytes).elements;
        step_elements_.emplace(base, catalogue::element_rates(base, later));
        step_numbers_ = catalogue::ephemeris_elements(base);
    }
    const catalogue::ElementRates& rates = step_elements_->second;
    const PlaceAt at = [&](double jd, float precision) { return place_at(rates, jd, precision); };
    const double jd_i = day_.jd_i[static_cast<size_t>(i)];
    const std::optional<FinalHour> fh = narrow_to_final_hour(jd_i, place, at);
    if (!fh) return;
    last_candidate_number_ = star.number;
    last_candidate_object_ = ui::trimmed_right(number_name_.substr(5));
    if (!fh->is_event()) return;
    // The last candidate alone cannot keep a star whose closest approach lies near the end of
    // a day from being reported again from the next day when another star reached the final
    // hour in between: an event already written for the same star and time is not repeated.
    const double event_jd = jd_i + fh->t_hours / 24.0;
    for (const auto& [number, jd] : written_)
        if (number == star.number && std::fabs(jd - event_jd) < 0.5) return;
    written_.emplace_back(star.number, event_jd);
    const std::string star_name =
        source.zone.empty() ? one_off_name : ui::apply_template("PPM ######", static_cast<double>(star.number));
    write_event(*fh, place, star.magnitude, star_name, star.number, k, i);
}

void AsteroidSearcher::write_event(const FinalHour& fh, const StarPlace& star, float star_mag,
                                   const std::string& star_name, long number, long k, int i) {
    (void)k;
    const double jd_i = day_.jd_i[static_cast<size_t>(i)];
    const auto& [base, rates] = *step_elements_;
    const double event_jd = jd_i + fh.t_hours / 24.0;
    const catalogue::ApparentPlace at_event = place_at(rates, event_jd, 0);
    const time::UniversalTime ut = time::universal_time(jd_i, fh.t_hours, search_.delta_t_hours);
    const double g = time::greenwich_sidereal_degrees(ut.jd0, ut.t0);

    events::EventRecord e;
    e.date_text = time::calendar_date(ut.jd0).text;
    e.object_text = ui::trimmed_right(base.number) + " " + ui::trimmed_right(base.name);
    e.hour = std::floor(ut.t0);
    e.minutes = (ut.t0 - static_cast<float>(e.hour)) * 60;
    e.star_name = star_name;
    e.star_mag = star_mag;
    e.star_ra_hours = star.ra * kDegreesPerRadian / 15;
    e.star_dec_degrees = star.dec * kDegreesPerRadian;
    e.object_mag = at_event.magnitude;
    e.object_diameter_km = elements::field_value(base.diameter_km);
    e.duration_s = e.object_diameter_km / (fh.track.n * 6378) * 3600;
    e.distance_au = at_event.distance_au;
    // The motion over the final hour; an hour that crosses 0h would otherwise count 24 h.
    double dra_hours = fh.place_end.ra_hours - fh.place_start.ra_hours;
    if (dra_hours > 12) dra_hours -= 24;
    if (dra_hours < -12) dra_hours += 24;
    e.hourly_dra_s = dra_hours * 3600;
    e.hourly_ddec_arcsec = (fh.place_end.dec_degrees - fh.place_start.dec_degrees) * 3600;
    e.star_ra_minus_gst = star.ra * kDegreesPerRadian - g;
    e.star_dec_deg = at_event.dec_degrees;
    e.sun_ra_minus_gst = at_event.sun_ra_deg - g;
    e.sun_dec = at_event.sun_dec_deg;
    e.t0_hours = ut.t0;
    e.dx_per_hour = fh.track.u;
    e.dy_per_hour = fh.track.v;
    e.x0 = fh.start.x + (fh.t_hours - static_cast<float>(fh.m)) * fh.track.u;
    e.y0 = fh.start.y + (fh.t_hours - static_cast<float>(fh.m)) * fh.track.v;
    e.elements_text = elements::encode_record(base).substr(20, 104);
    e.rates = rates;
    if (records_) *records_ += event_text(e);
    else if (platform::Failure failure = events::write_event(out_, e))
        files_.raise(failure, "write");  // an event the file lacks is no event found: the run stops
    ++events_;
    if (observer_) observer_->event_written(number, e);
}

}  // namespace

SearchResult search_asteroid(Platform& p, ephemeris::TreeEphemeris& eph, catalogue::ZoneCache& zones,
                             const AsteroidSearch& search, EarthPlaceMemo* earth_places, const BatchAsteroid* batch) {
    // A batch job's screen is nobody's: it is not drawn.
    std::optional<AsteroidSearchScreen> screen;
    if (!batch) {
        screen.emplace(p);
        screen->clear();
    }
    platform::RecordFile position_file;
    // Positions the trap skipped are none: nothing is searched.
    if (!batch)
        (void)p.files.open_record_file(ephemeris::kAsteroidPositionFile, ephemeris::kAsteroidPositionRecordLength,
                                       position_file);
    Positions positions(position_file, batch ? batch->positions : nullptr);
    const long count = positions.count();
    if (screen) screen->heading();
    platform::TextOutput out;
    SearchResult result;
    AsteroidSearcher searcher(p.files, eph, zones, search, positions, out, earth_places, batch ? batch->records : nullptr,
                              screen ? &*screen : nullptr);
    try {
        if (platform::Failure failure;
            !batch && (failure = events::open_occelmnt_for_writing(p.files, search.occelmnt_extension, search.append_events, out)))
            p.files.raise(failure, "open");  // a search whose events would go nowhere is not begun
        if (count >= 3) {
            Sample s0 = read_sample(positions, 1);
            Sample s1 = read_sample(positions, 2);
            for (long k = 3; k <= count; ++k) {
                Sample s2 = read_sample(positions, k);
                if (searcher.search_step(k, s0, s1, s2)) {
                    result.escaped = true;
                    break;
                }
                s0 = std::move(s1);
                s1 = std::move(s2);
            }
        }
    } catch (const AsteroidSearchFailed&) {
        throw;
    } catch (const platform::FatalError& e) {
        throw AsteroidSearchFailed(e, searcher.events());
    }
    // Its end or Escape: a fresh file replaces the earlier one even without events.
    if (search.create_when_done && !batch)
        if (platform::Failure failure = out.create_pending()) p.files.raise(failure, "open");
    result.events = searcher.events();
    result.last_key = searcher.last_key();
    return result;
}

SearchResult run_asteroid_search(Platform& p, ephemeris::TreeEphemeris& eph, const SearchRun& run) {
    SearchResult total;
    if (run.first_index < 1) return total;  // an empty elements file has no range
    if (const auto missing = missing_planet_table(eph, run)) {
        p.console.set_colour(7, 0);
        p.console.clear();
        report_search_stop(p,
                           "the planetary coordinates " + missing->file + " (" + missing->period + ") are " +
                               (!missing->fault.empty() ? "damaged (" + missing->fault + ")" : missing->present ? "incomplete" : "missing") +
                               ". Compute them with F8 (Compute coordinates) in Menu 3.",
                           StopPoint::before_start);
        total.problem = "planetary coordinates missing";
        return total;
    }
    // The Earth's series give every apparent place: damaged ones would make up every event.
    if (const platform::Failure fault = ephemeris::planet_series_file_fault(p.files, 3)) {
        report_search_stop(p, "the file " + fault.message(), StopPoint::before_start);
        total.problem = "damaged series";
        return total;
    }
    if (run.use_one_off_catalogue) {
        if (const platform::Failure fault = catalogue::one_off_star_fault(p.files)) {
            report_search_stop(p, "the one-off star " + fault.dos_path() + " " + fault.detail(), StopPoint::before_start);
            total.problem = "damaged one-off star";
            return total;
        }
    }
    // The run owns the tree while it lasts: each zone is read once, without asking the file
    // system again for its stamps on every day.
    catalogue::ZoneCache zones(p.files, catalogue::ZoneCache::Use::shared_read_only);
    // So are the series and tables of the integration and the ephemeris.
    const platform::Files::TreeHold hold(p.files);
    // And the Earth's places that every asteroid's stages ask for again.
    EarthPlaceMemo earth_places(run.start_jd, run.end_jd + 10);
    // The file is made afresh when the range's first record is searched with a blank
    // extension; the earlier one stays until the run writes an event or ends (Escape too). A
    // run that stops on a failure before any event leaves it as it was.
    bool fresh = false, stopped = false;
    for (long index = run.first_index; index <= run.last_index; ++index) {
        if (index == run.first_index && run.occelmnt_extension == "   ") {
            const elements::AsteroidRecord first = elements::read_record(p.files, index);
            fresh = !(elements::field_value(first.diameter_km) < run.min_diameter_km);
        }
        AsteroidSearch search = asteroid_search_of(run, !(fresh && total.events == 0));
        search.create_when_done = false;
        const elements::AsteroidRecord record = elements::read_record(p.files, index);
        if (elements::field_value(record.diameter_km) < run.min_diameter_km) continue;
        if (ephemeris::integrate_asteroid(p, eph, index, run.start_jd, run.end_jd + 10) == ephemeris::IntegrationOutcome::stopped) {
            total.escaped = true;
            total.last_key = "\x1b";
            break;
        }
        SearchResult one;
        try {
            one = search_asteroid(p, eph, zones, search, &earth_places);
        } catch (const AsteroidSearchFailed& e) {
            // A zone file that cannot be read stops the run; what was written stays.
            total.events += e.events;
            report_search_stop(p, e.what(), total.events > 0 ? StopPoint::events_written : StopPoint::nothing_written);
            total.problem = e.what();
            stopped = true;
            break;
        } catch (const platform::FatalError& e) {
            report_search_stop(p, e.what(), total.events > 0 ? StopPoint::events_written : StopPoint::nothing_written);
            total.problem = e.what();
            stopped = true;
            break;
        }
        total.events += one.events;
        total.last_key = one.last_key;
        if (one.escaped) {
            total.escaped = true;
            break;
        }
    }
    if (fresh && total.events == 0 && !stopped) {
        platform::TextOutput out;
        // A fresh file that cannot be made leaves the earlier one, as a failed run does; the trap
        // has said why.
        if (!events::open_occelmnt_for_writing(p.files, run.occelmnt_extension, false, out)) (void)out.create_pending();
    }
    return total;
}

}  // namespace zelmar::search
