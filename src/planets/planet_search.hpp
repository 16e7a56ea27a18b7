#pragma once
// The planet occultation search (key "p"): for each planet of the range and each day of the
// period, the catalogue stars inside the box the planet sweeps are narrowed down in four
// stages to the minute of closest approach; every approach of the planet's centre to within
// its radius plus 1.3 Earth radii of the star's direction, seen on the fundamental plane, is
// written to OCCELMNT in the planet form of the record.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/zone_files.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "events/occelmnt.hpp"
#include "platform/platform.hpp"
#include "search/search_setup.hpp"

namespace zelmar::planets {

// The period, the file, Delta T and the catalogue as for the asteroids; days step by 1 from
// start_jd while JD <= end_jd, and a blank extension creates OCCELMNT afresh.
struct PlanetSearch : search::SearchSetup {
    int first_planet = 1;  // 1 to 8; 3 (the Earth) is taken as 4
    int last_planet = 8;
    // Asked once a day with the key: true stops the search as Escape does (batch runs).
    std::function<bool()> stop_requested;
    // Told when a planet's period is done, with the events written for it.
    std::function<void(int planet, long events)> planet_done;
    // A problem is shown on the screen until a key is pressed; a run without a keyboard only
    // hands it back in the result.
    bool wait_on_problem = true;
};

struct PlanetSearchResult {
    bool escaped = false;  // Escape (or stop_requested) ended the search
    long events = 0;
    std::string last_key;  // the key read at the start of the last day
    std::string problem;   // why the search stopped early on a file it needs; empty otherwise
    std::string problem_with_path;  // the same with the file's real path, for messages off the screen
};

// What the search shows while it runs, and where it asks for the key typed: the search itself
// draws nothing. The screen of key "p" is one (search_planet_occultations makes it when given
// none).
class PlanetSearchObserver {
public:
    virtual ~PlanetSearchObserver() = default;
    // A planet's period begins (before its first place is computed).
    virtual void planet_started(int planet) = 0;
    // A day begins, its places computed. Answers the key typed meanwhile ("" for none): Escape
    // ends the search.
    virtual std::string day_started(double jd) = 0;
    // The zones whose stars the day reads (none for the one-off star).
    virtual void zones_read(const std::vector<std::string>& zones) = 0;
    // The record of the zone just read, and a star inside the day's box.
    virtual void record_read(long record) = 0;
    virtual void star_in_window(long number) = 0;
    // The planet's place is about to be computed (the screen goes on in the colour of the
    // series, as it always has).
    virtual void computing_place() = 0;
    // An event was written for the planet and the star.
    virtual void event_written(int planet, long star_number, const events::EventRecord& event) = 0;
};

// The whole search. A coefficient file or the one-off star that is missing is reported before
// OCCELMNT is touched; a zone file that cannot be read on the way stops the search with a
// message on the screen, the events already written staying in OCCELMNT. `eph` is the
// ephemeris of p's tree. Shown on p's screen, or told to `observer`.
PlanetSearchResult search_planet_occultations(platform::Platform& p, ephemeris::TreeEphemeris& eph,
                                              const PlanetSearch& search);
PlanetSearchResult search_planet_occultations(platform::Platform& p, ephemeris::TreeEphemeris& eph,
                                              const PlanetSearch& search, PlanetSearchObserver& observer);

// ---- pieces of the search, open to tests ----

// The zones (base paths) holding the stars of a band of declination in degrees (the search's
// margin of 0.1 degree already added): the main zones of its two limits, then their
// supplement zones, each named once.
std::vector<std::string> planet_zone_list(double low_deg, double high_deg);

// A run of records of a zone to read, with the amount added to each star's right ascension
// before the selection box is applied (radians).
struct StarRun {
    long first = 0;
    long last = 0;
    double ra_offset = 0;
    bool operator==(const StarRun&) const = default;
};

// The records of a zone that can hold stars of the box between ra_min and ra_max (radians,
// both in [0, 2 pi)). A box that starts within a degree after 0h also reads the last degree
// before 0h, its stars taken 2 pi lower; one that ends within a degree before 24h also reads
// the first degree after 0h, 2 pi higher; so stars on both sides of 0h are reached.
std::vector<StarRun> planet_star_runs(const catalogue::ZoneIndex& index, double ra_min, double ra_max);

// The four refinement limits: stage 1 passes when |D| < 15 and |h1| < 25 (h is the hour of
// the day found by the stage), stage 2 when |D| < R + 8, stage 3 when |D| < R + 5, and
// stage 4 is an event when |D| < R + 1.3; R is the planet's radius, D in Earth radii.
bool passes_planet_stage(int stage, float miss_distance, float planet_radius, double hour);

}  // namespace zelmar::planets
