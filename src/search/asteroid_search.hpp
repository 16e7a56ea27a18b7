#pragma once
// The asteroid occultation search: for each asteroid of the chosen range, its orbit is
// integrated over the period and every catalogue star that its shadow passes within 1.3 Earth
// radii of the Earth's centre is written to OCCELMNT.
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/apparent_place.hpp"
#include "catalogue/zone_cache.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "platform/platform.hpp"
#include "search/earth_place_memo.hpp"
#include "events/occelmnt.hpp"
#include "search/search_setup.hpp"
#include "search/shadow.hpp"

namespace zelmar::search {

// What the asteroid search run takes besides: the range and the diameter test.
struct SearchRun : SearchSetup {
    long first_index = 0;  // 1-based records of asteroid.dat bounding the range
    long last_index = 0;
    float min_diameter_km = 0;
};

// One asteroid's search, on the positions the integration left in asteroid.pos.
struct AsteroidSearch {
    std::string occelmnt_extension = "   ";
    bool append_events = true;  // false: OCCELMNT is created afresh by the first event written
    // With append_events false: the fresh file is made at the end even when no event was
    // written. A run of several asteroids leaves that to its own end.
    bool create_when_done = true;
    float delta_t_hours = 0;
    bool use_one_off_catalogue = false;
};

// One asteroid's search of the run.
AsteroidSearch asteroid_search_of(const SearchRun& run, bool append_events);

struct SearchResult {
    bool escaped = false;  // the user pressed Escape at the start of a day: the run ends
    long events = 0;
    std::string last_key;
    std::string problem;  // why the run stopped before its end, other than Escape; empty otherwise
};

// The run of key F2: integrate and search every record of the range whose diameter passes.
// The planetary tables the range needs are checked first; without one nothing is written.
// `eph` is the ephemeris of p's tree.
SearchResult run_asteroid_search(platform::Platform& p, ephemeris::TreeEphemeris& eph, const SearchRun& run);

// A file that failed in the middle of one asteroid's search, with the events it had written.
struct AsteroidSearchFailed : platform::FatalError {
    AsteroidSearchFailed(const platform::FatalError& e, long events_written)
        : platform::FatalError(e), events(events_written) {}
    long events = 0;
};

// What the search of one asteroid shows while it runs, and where it asks for the key typed:
// the search itself draws nothing. The F2 screen is one (search_asteroid makes it for a search
// that is no batch job's); a batch job's search tells nobody.
class AsteroidSearchObserver {
public:
    virtual ~AsteroidSearchObserver() = default;
    // A day begins: the asteroid as the screen shows its number and name, and the day. Answers
    // the key typed meanwhile ("" for none): Escape ends the search.
    virtual std::string day_started(const std::string& asteroid, double jd) = 0;
    // The zones whose stars the day reads.
    virtual void zones_read(const std::vector<std::string>& zones) = 0;
    // The record of the zone just read, and a star inside the day's window: these change with
    // every star, and what shows them may wait until texts_due.
    virtual void record_read(long record) = 0;
    virtual void star_in_window(long number) = 0;
    virtual void texts_due() = 0;
    // The asteroid's place is about to be computed (the screen goes on in the colour of the
    // series, as it always has).
    virtual void computing_place() = 0;
    // An event was written for the star.
    virtual void event_written(long star_number, const events::EventRecord& event) = 0;
};

// One asteroid of a batch job: the integration's results in memory, read instead of
// asteroid.pos; the records it finds appended to `records` instead of OCCELMNT; and the
// search's screen, which nobody sees, not drawn.
struct BatchAsteroid {
    const ephemeris::IntegratedPositions* positions = nullptr;
    std::string* records = nullptr;
};

// One asteroid. The zone cache serves the zone files for the whole run, and the memo (if
// any) the Earth's places of the planetary theory; `eph` is the ephemeris of p's tree.
SearchResult search_asteroid(platform::Platform& p, ephemeris::TreeEphemeris& eph, catalogue::ZoneCache& zones,
                             const AsteroidSearch& search, EarthPlaceMemo* earth_places = nullptr,
                             const BatchAsteroid* batch = nullptr);

// ---- the pieces of a searched day, open to tests ----

// y(t) = y0 + a1 t + a2 t^2 through three values 10 days apart (t in days from the first).
struct Quadratic {
    double y0 = 0, a1 = 0, a2 = 0;
    double at(double t) const { return y0 + a1 * t + a2 * t * t; }
};
Quadratic quadratic_through(double y0, double y1, double y2);

// The asteroid's interpolated track over the ten days from record k - 2.
struct DayTables {
    Quadratic ra, dec, distance;  // ra and dec in radians, distance in AU
    std::array<double, 11> ra_i{}, dec_i{}, jd_i{};
    std::array<float, 11> distance_i{};
};

// The zone files (base names) to read for a declination band, the bright-star supplement last.
std::vector<std::string> zone_sources(double dec_lo_deg, double dec_hi_deg);

// The index lines lo and hi of a day's right-ascension band. A band whose start lies before
// the first line reads from line 1; one carried past 0h so far that its start lies past the
// last line reads from line 361, so that the scan wraps through 0h and meets its stars with
// the 2 pi offset.
struct IndexLines {
    int lo = 1;
    int hi = 1;
};
IndexLines index_lines(double ra_lo_deg, double ra_hi_deg);

// A star at the date searched: J2000 place with the right-ascension offset and proper motion.
struct StarPlace {
    double ra = 0;   // radians
    double dec = 0;
};

// Stage 1, on the interpolated track of day i: false when the shadow passes 15 Earth radii
// or more from the centre.
bool passes_interpolated_track(const DayTables& day, int i, const StarPlace& star);

// The place of the asteroid at a Julian Day with a precision of the planetary theory.
using PlaceAt = std::function<catalogue::ApparentPlace(double jd, float precision)>;

// Stages 2 to 4: the exact daily track (limit 8), the exact hourly track (limit 4) and the
// final hour. Empty when the star is rejected before the final hour.
struct FinalHour {
    int m = 0;                      // hour of JD_i in which the closest approach falls
    float t_hours = 0;              // T: closest approach, hours after JD_i, dynamical time
    Track track;                    // over the final hour
    ShadowPoint start;              // shadow point at the hour's start
    catalogue::ApparentPlace place_start, place_end;
    bool is_event() const { return std::fabs(track.d) < 1.3f; }
};
std::optional<FinalHour> narrow_to_final_hour(double jd_i, const StarPlace& star, const PlaceAt& place);

}  // namespace zelmar::search
