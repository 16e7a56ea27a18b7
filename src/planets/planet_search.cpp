#include "planets/planet_search.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "catalogue/one_off_star.hpp"
#include "catalogue/zone_cache.hpp"
#include "ephemeris/planet_series.hpp"
#include "planets/planet_place.hpp"
#include "search/asteroid_search.hpp"
#include "events/occelmnt.hpp"
#include "search/search_stop.hpp"
#include "search/shadow.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "time/universal_time.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::planets {

using time::kDegreesPerRadian;
using time::kPi;
using time::kTwoPi;

using platform::Platform;
using ui::print_at;

namespace {

constexpr float kDailyThreshold = 0.00001f;
constexpr double kEarthDiameterKm = 12756;
constexpr int kFirstEventRow = 8;
constexpr int kEventRows = 31;

// The zone's name without its directory, as the screen lists it.
std::string file_part(const std::string& zone) { return zone.substr(zone.find_last_of('\\') + 1); }

// The box swept by the planet over a day, on the catalogue positions. A day on which the
// planet crosses 0h has its box start before 0h (a negative right ascension), so that the
// box is the short arc the planet covered and not the rest of the circle.
struct Box {
    double ra_min = 0, ra_max = 0, dec_min = 0, dec_max = 0;
    bool holds(double ra, double dec) const {
        return ra_min - 0.001 < ra && ra < ra_max + 0.001 && dec_min - 0.002 < dec && dec < dec_max + 0.002;
    }
};

Box day_box(const PlanetPlace& a, const PlanetPlace& b) {
    Box box;
    box.ra_min = std::min(a.ra_rad, b.ra_rad);
    box.ra_max = std::max(a.ra_rad, b.ra_rad);
    if (box.ra_max - box.ra_min > kPi) {
        const double start = box.ra_max - kTwoPi;
        box.ra_max = box.ra_min;
        box.ra_min = start;
    }
    box.dec_min = std::min(a.dec_rad, b.dec_rad);
    box.dec_max = std::max(a.dec_rad, b.dec_rad);
    return box;
}

// A star at the date searched: its place in radians with proper motion, and what the record
// shows of it.
struct Candidate {
    long number = 0;
    double ra = 0, dec = 0;
    float magnitude = 0;
    std::string name;  // "PPM ######", or the one-off star's name
};

// The planet's shadow axis on the fundamental plane of the star.
search::ShadowPoint shadow_point(const PlanetPlace& planet, const Candidate& star) {
    return search::shadow_coordinates(planet.ra_rad, star.ra, planet.dec_rad, star.dec, static_cast<float>(planet.distance_au));
}

// What a stage found: the track over its bracket, its start and the place at its end.
struct Bracket {
    search::Track track;
    search::ShadowPoint start;
    PlanetPlace end;
};

// The screen of key "p": the planet and the day with "Press ESC to abort" on row 1, the zones
// on row 3 with the record read at its end, the star in the box on row 1, and the events found
// from row 8, each with an arrow on the row below, wrapping after 31.
class PlanetSearchScreen : public PlanetSearchObserver {
public:
    explicit PlanetSearchScreen(Platform& p) : p_(p) {}

    void planet_started(int planet) override {
        platform::Console& con = p_.console;
        con.set_colour(7, 0);
        con.clear();
        event_row_ = 0;
        print_at(con, 1, 1, planet_data(planet).name, 11, 0);
        print_at(con, 1, 60, "Press ESC to abort  ", 12, 0);
        print_at(con, 6, 1, "Occultations found:", 6, 0);
    }
    std::string day_started(double jd) override {
        print_at(p_.console, 1, 25, time::calendar_date(jd).text, 14, 0);
        return p_.poll_key();
    }
    void zones_read(const std::vector<std::string>& zones) override {
        std::string list = "Searching ";
        for (const auto& z : zones) list += file_part(z) + "  ";
        print_at(p_.console, 3, 1, list + std::string(50, ' '), 3, 0);
    }
    void record_read(long record) override {
        print_at(p_.console, 3, 67, ui::apply_template("Record #####", static_cast<double>(record)), 10, 0);
    }
    void star_in_window(long number) override {
        print_at(p_.console, 1, 40, ui::apply_template("PPM ######", static_cast<double>(number)), 13, 0);
    }
    void computing_place() override { p_.console.set_colour(ephemeris::kSeriesColour); }
    void event_written(int planet, long star_number, const events::EventRecord& e) override {
        platform::Console& con = p_.console;
        const int row = kFirstEventRow + event_row_;
        con.locate(row, 1);
        con.set_colour(13, 0);
        con.print(std::string(planet_data(planet).name) + ui::apply_template(" PPM ######  ", static_cast<double>(star_number)));
        con.set_colour(14, 0);
        con.print((e.date_text + " ").substr(0, 13));
        con.set_colour(11, 0);
        con.print(ui::format_using(" at ##h ##.#m UT.    ", {e.hour, e.minutes}));
        print_at(con, row + 1, 1, std::string(52, ' ') + '\x18', 11, 0);
        event_row_ = (event_row_ + 1) % kEventRows;
    }

private:
    Platform& p_;
    int event_row_ = 0;
};

class PlanetSearcher {
public:
    PlanetSearcher(platform::Files& files, ephemeris::TreeEphemeris& eph, const PlanetSearch& search,
                   catalogue::ZoneCache& zones, platform::TextOutput& out, PlanetSearchObserver& observer)
        : files_(files), ephemeris_(eph), search_(search), zones_(zones), out_(out), observer_(observer) {}

    // The period for one planet; true when Escape (or a stop) ended the search.
    bool search_planet(int planet);
    long events() const { return events_; }
    const std::string& last_key() const { return last_key_; }

private:
    bool search_day(double jd);
    void search_zone(const std::string& zone, double jd);
    void test_star(const catalogue::StarRecord& star, double ra_offset, const std::string& name, double jd);
    Bracket bracket(const Candidate& star, double jda, double jdb, float threshold);
    void write_event(const Candidate& star, double jd, int h3, float tc, const Bracket& b);
    // The planet's place.
    PlanetPlace place(int planet, double jd, float threshold) {
        observer_.computing_place();
        return planet_apparent_position(ephemeris_, planet, jd, threshold);
    }

    platform::Files& files_;
    ephemeris::TreeEphemeris& ephemeris_;
    const PlanetSearch& search_;
    catalogue::ZoneCache& zones_;
    platform::TextOutput& out_;
    PlanetSearchObserver& observer_;
    int planet_ = 0;
    float radius_ = 0;
    PlanetPlace place_jd_, place_next_;
    Box box_;
    double years_ = 0;
    // The star that last reached the third stage: the same approach seen again from the next
    // day's box is not examined again.
    long last_event_star_ = 0;
    // The events written for the planet: star number and dynamical time of closest approach.
    std::vector<std::pair<long, double>> written_;
    std::optional<catalogue::OneOffStar> one_off_;
    long events_ = 0;
    std::string last_key_;
};

bool PlanetSearcher::search_planet(int planet) {
    planet_ = planet;
    radius_ = planet_data(planet).radius_er;
    // A star that ended the previous planet's search is not this planet's business.
    last_event_star_ = 0;
    written_.clear();
    observer_.planet_started(planet);
    place_jd_ = place(planet, search_.start_jd, kDailyThreshold);
    for (double jd = search_.start_jd; jd <= search_.end_jd; jd += 1)
        if (search_day(jd)) return true;
    return false;
}

bool PlanetSearcher::search_day(double jd) {
    place_next_ = place(planet_, jd + 1, kDailyThreshold);
    last_key_ = observer_.day_started(jd);
    years_ = (jd - 2451545) / 365.25;
    if (last_key_ == "\x1b" || (search_.stop_requested && search_.stop_requested())) return true;
    box_ = day_box(place_jd_, place_next_);

    if (search_.use_one_off_catalogue) {
        // The one-off star does not change during a search: it is read once.
        if (!one_off_) one_off_ = catalogue::read_one_off_star(files_);
        catalogue::StarRecord star = one_off_->star;
        star.number = catalogue::kOneOffNumber;
        if (star.number != last_event_star_) {
            // The star as it stands, and once more a turn lower or higher when the box with
            // its margin reaches past 0h.
            test_star(star, 0, one_off_->name, jd);
            if (box_.ra_min - 0.001 < 0) test_star(star, -kTwoPi, one_off_->name, jd);
            if (box_.ra_max + 0.001 > kTwoPi) test_star(star, kTwoPi, one_off_->name, jd);
        }
    } else {
        const std::vector<std::string> zones =
            planet_zone_list(box_.dec_min * kDegreesPerRadian - 0.1, box_.dec_max * kDegreesPerRadian + 0.1);
        observer_.zones_read(zones);
        for (const auto& zone : zones) search_zone(zone, jd);
    }
    place_jd_ = place_next_;
    return false;
}

void PlanetSearcher::search_zone(const std::string& zone, double jd) {
    const catalogue::ZoneIndex& index = zones_.index(zone);
    // An index that is missing would make its zone look empty: the stars would be missed
    // without a word.
    catalogue::require_sound_index(index, zone);
    zones_.header(zone);  // a missing data file stops the search here
    for (const StarRun& run : planet_star_runs(index, box_.ra_min, box_.ra_max)) {
        const long first = std::max(run.first, 1L);
        const std::vector<catalogue::StarRecord> stars = zones_.star_run(zone, first, run.last);
        for (size_t j = 0; j < stars.size(); ++j) {
            observer_.record_read(first + static_cast<long>(j));
            if (stars[j].number == last_event_star_) continue;
            test_star(stars[j], run.ra_offset, "", jd);
        }
    }
}

Bracket PlanetSearcher::bracket(const Candidate& star, double jda, double jdb, float threshold) {
    Bracket b;
    b.start = shadow_point(place(planet_, jda, threshold), star);
    b.end = place(planet_, jdb, threshold);
    b.track = search::track_between(b.start, shadow_point(b.end, star));
    return b;
}

void PlanetSearcher::test_star(const catalogue::StarRecord& star, double ra_offset, const std::string& name, double jd) {
    if (!box_.holds(star.ra_rad + ra_offset, star.dec_rad)) return;
    observer_.star_in_window(star.number);
    Candidate c;
    c.number = star.number;
    c.ra = star.ra_rad + star.pm_ra * years_ * 15 / time::kTenThousandthArcsecondsPerRadian;
    c.dec = star.dec_rad + star.pm_dec * years_ / time::kMilliarcsecondsPerRadian;
    c.magnitude = star.magnitude;
    c.name = name.empty() ? ui::apply_template("PPM ######", static_cast<double>(star.number)) : name;

    // Stage 1: the day's track, from the two places already known.
    const search::Track day = search::track_between(shadow_point(place_jd_, c), shadow_point(place_next_, c));
    const double h1 = std::floor(24 * day.f);
    if (!passes_planet_stage(1, day.d, radius_, h1)) return;
    // Stage 2: the hour it points to, with the coarse theory.
    const Bracket b2 = bracket(c, jd + h1 / 24, jd + (h1 + 1) / 24, kDailyThreshold);
    const double h2 = std::floor(h1 + b2.track.f);
    if (!passes_planet_stage(2, b2.track.d, radius_, h2)) return;
    // Stage 3: that hour with the full theory.
    const Bracket b3 = bracket(c, jd + h2 / 24, jd + (h2 + 1) / 24, 0);
    const double h3 = std::floor(h2 + b3.track.f);
    last_event_star_ = c.number;
    if (!passes_planet_stage(3, b3.track.d, radius_, h3)) return;
    // Stage 4: the final hour.
    const Bracket b4 = bracket(c, jd + h3 / 24, jd + (h3 + 1) / 24, 0);
    const float tc = static_cast<float>(h3) + b4.track.f;
    last_event_star_ = c.number;
    if (!passes_planet_stage(4, b4.track.d, radius_, h3)) return;
    // The last-event star alone cannot keep an approach near midnight from being written again
    // from the next day when another star reached the third stage in between.
    const double event_jd = jd + tc / 24.0;
    for (const auto& [number, when] : written_)
        if (number == c.number && std::fabs(when - event_jd) < 0.5) return;
    written_.emplace_back(c.number, event_jd);
    write_event(c, jd, static_cast<int>(h3), tc, b4);
}

void PlanetSearcher::write_event(const Candidate& star, double jd, int h3, float tc, const Bracket& b) {
    const time::UniversalTime ut = time::universal_time(jd, tc, search_.delta_t_hours);
    const double theta = time::greenwich_sidereal_degrees(ut.jd0, ut.t0);
    const PhysicalData phys = planet_physical_data(planet_, b.end.last);
    // The star's right ascension as the record shows it: within 0h to 24h.
    double star_ra = star.ra;
    if (star_ra < 0) star_ra += kTwoPi;
    if (star_ra >= kTwoPi) star_ra -= kTwoPi;

    events::EventRecord e;
    e.is_planet = true;
    e.date_text = time::calendar_date(ut.jd0).text;
    e.object_text = std::string(planet_data(planet_).name);
    e.hour = std::floor(ut.t0);
    e.minutes = (ut.t0 - static_cast<float>(e.hour)) * 60;
    e.star_name = star.name;
    e.star_mag = star.magnitude;
    e.star_ra_hours = star_ra * kDegreesPerRadian / 15;
    e.star_dec_degrees = star.dec * kDegreesPerRadian;
    e.object_mag = phys.magnitude;
    e.object_diameter_km = radius_ * kEarthDiameterKm;
    e.duration_s = radius_ / b.track.n * 7200;
    e.distance_au = b.end.distance_au;
    e.star_ra_minus_gst = star_ra * kDegreesPerRadian - theta;
    e.star_dec_deg = star.dec * kDegreesPerRadian;
    e.sun_ra_minus_gst = b.end.last.sun_ra * kDegreesPerRadian - theta;
    e.sun_dec = b.end.last.sun_dec * kDegreesPerRadian;
    e.t0_hours = ut.t0;
    e.x0 = b.start.x + (tc - static_cast<float>(h3)) * b.track.u;
    e.y0 = b.start.y + (tc - static_cast<float>(h3)) * b.track.v;
    e.dx_per_hour = b.track.u;
    e.dy_per_hour = b.track.v;
    e.planet_angles = {phys.sun_position_angle, phys.phase_angle, phys.earth_latitude_b, phys.pole_position_angle};
    // An event the file lacks is no event found: the search stops as on a failure untrapped.
    if (platform::Failure failure = events::write_event(out_, e)) files_.raise(failure, "write");
    ++events_;
    observer_.event_written(planet_, star.number, e);
}

// The planets of the range in the order searched: 3 is taken as 4.
std::vector<int> planets_of(int first, int last) {
    std::vector<int> planets;
    for (int planet = first; planet <= last; ++planet) {
        if (planet == 3) planet = 4;
        if (planet <= last) planets.push_back(planet);
    }
    return planets;
}

// What the search needs before it may touch OCCELMNT: the series of the Earth and of every
// planet of the range, and the one-off star when that is the catalogue.
// The planets whose series a search reads: the Earth's first.
std::vector<int> planets_with_the_earth(const std::vector<int>& planets) {
    std::vector<int> all = {3};
    for (int planet : planets)
        if (planet != 3) all.push_back(planet);
    return all;
}

std::string missing_file(platform::Files& files, const PlanetSearch& search, const std::vector<int>& planets) {
    std::vector<std::string> needed = {ephemeris::planet_series_file(3)};
    for (int planet : planets) needed.push_back(ephemeris::planet_series_file(planet));
    if (search.use_one_off_catalogue) needed.emplace_back(catalogue::kOneOffFile);
    for (const auto& file : needed)
        if (!files.exists(file)) return file;
    return {};
}

}  // namespace

std::vector<std::string> planet_zone_list(double low_deg, double high_deg) {
    std::vector<std::string> zones;
    for (const std::string& zone : {catalogue::primary_zone_name(low_deg), catalogue::primary_zone_name(high_deg),
                                    catalogue::supplement_zone_name(low_deg), catalogue::supplement_zone_name(high_deg)})
        if (!zone.empty() && std::find(zones.begin(), zones.end(), zone) == zones.end()) zones.push_back(zone);
    return zones;
}

std::vector<StarRun> planet_star_runs(const catalogue::ZoneIndex& index, double ra_min, double ra_max) {
    const double lo_deg = ra_min * kDegreesPerRadian;
    const double hi_deg = ra_max * kDegreesPerRadian;
    const int k1 = static_cast<int>(std::floor(lo_deg + 0.9));
    const int k2 = std::min(static_cast<int>(std::floor(hi_deg + 1.9001)), catalogue::kZoneIndexLines);
    std::vector<StarRun> runs;
    if (k1 >= 1) {
        runs.push_back({index.line(k1), index.line(k2), 0});
    } else {
        // The box begins within a degree after 0h, or before it: the first degrees as they
        // are, and the end of the circle 2 pi lower.
        runs.push_back({index.line(1), index.line(k2), 0});
        runs.push_back({index.line(static_cast<int>(std::floor(lo_deg + 360 + 0.9))), index.line(catalogue::kZoneIndexLines), -kTwoPi});
    }
    if (k2 >= catalogue::kZoneIndexLines) runs.push_back({index.line(1), index.line(2), kTwoPi});
    return runs;
}

bool passes_planet_stage(int stage, float miss_distance, float planet_radius, double hour) {
    const float d = std::fabs(miss_distance);
    switch (stage) {
        case 1: return d < 15 && std::fabs(hour) < 25;
        case 2: return d < planet_radius + 8;
        case 3: return d < planet_radius + 5;
        case 4: return d < planet_radius + 1.3f;
        default: return false;
    }
}

PlanetSearchResult search_planet_occultations(Platform& p, ephemeris::TreeEphemeris& eph,
                                              const PlanetSearch& search) {
    PlanetSearchScreen screen(p);
    return search_planet_occultations(p, eph, search, screen);
}

PlanetSearchResult search_planet_occultations(Platform& p, ephemeris::TreeEphemeris& eph, const PlanetSearch& search,
                                              PlanetSearchObserver& observer) {
    PlanetSearchResult result;
    const std::vector<int> planets = planets_of(search.first_planet, search.last_planet);
    if (const std::string missing = missing_file(p.files, search, planets); !missing.empty()) {
        result.problem = "the file " + missing + " is missing";
        if (search.wait_on_problem) search::report_search_stop(p, result.problem, search::StopPoint::before_start);
        return result;
    }
    if (search.use_one_off_catalogue) {
        if (const platform::Failure fault = catalogue::one_off_star_fault(p.files)) {
            result.problem = "the one-off star " + fault.dos_path() + " " + fault.detail();
            if (search.wait_on_problem) search::report_search_stop(p, result.problem, search::StopPoint::before_start);
            return result;
        }
    }
    for (int planet : planets_with_the_earth(planets)) {
        if (const platform::Failure fault = ephemeris::planet_series_file_fault(p.files, planet)) {
            result.problem = "the file " + fault.message();
            if (search.wait_on_problem) search::report_search_stop(p, result.problem, search::StopPoint::before_start);
            return result;
        }
    }
    platform::TextOutput out;
    // The search owns the tree while it lasts: each zone is read once.
    catalogue::ZoneCache zones(p.files, catalogue::ZoneCache::Use::shared_read_only);
    // And each series once.
    const platform::Files::TreeHold hold(p.files);
    PlanetSearcher searcher(p.files, eph, search, zones, out, observer);
    try {
        if (platform::Failure failure =
                events::open_occelmnt_for_writing(p.files, search.occelmnt_extension, search.occelmnt_extension != "   ", out))
            p.files.raise(failure, "open");  // a search whose events would go nowhere is not begun
        for (int planet : planets) {
            const long before = searcher.events();
            if (searcher.search_planet(planet)) {
                result.escaped = true;
                break;
            }
            if (search.planet_done) search.planet_done(planet, searcher.events() - before);
        }
        // Its end or Escape: a fresh file replaces the earlier one even without events.
        if (platform::Failure failure = out.create_pending()) p.files.raise(failure, "open");
    } catch (const platform::FatalError& e) {
        out.close();
        result.problem = e.what();
        result.problem_with_path = e.message_with_path();
        if (search.wait_on_problem)
            search::report_search_stop(p, result.problem, searcher.events() > 0 ? search::StopPoint::events_written
                                                                                : search::StopPoint::nothing_written);
    }
    result.events = searcher.events();
    result.last_key = searcher.last_key();
    return result;
}

}  // namespace zelmar::planets
