#pragma once
// The search settings: one record, owned by Menu 3 for the whole run and read by the
// searches and the review menu. Nothing of it is saved between runs.
#include <string>

namespace zelmar::app {

struct SearchSettings {
    std::string version_text = "4.201";
    bool ppm_present = false;          // \zelmar\starcats\ppm00.dat could be opened
    double start_jd = 0;               // first and last Julian Day of the search period, on the
    double end_jd = 0;                 //   10-day grid (JD = 10 n + 0.5); 0 = not yet set
    std::string start_text, end_text;  // the two dates as calendar_date writes them
    long record_count = 0;             // records of asteroid.dat
    long first_index = 0;              // 1-based record indexes bounding the asteroid range
    long last_index = 0;
    std::string first_ident = std::string(20, ' ');  // number and name of the bounding records
    std::string last_ident = std::string(20, ' ');
    float min_diameter_km = 24;        // smaller asteroids are skipped; 0 to 500
    long qualifying_count = 0;         // records whose diameter is at least min_diameter_km
    short first_planet = 1;            // planet range of the planet search (3 never occurs)
    short last_planet = 8;
    bool use_one_off_catalogue = false;  // search the one-off star instead of the PPM zones
    std::string occelmnt_extension = "   ";  // \zelmar\asteroid\occelmnt. + extension
    float delta_t_hours = 0;           // TT - UT for the middle of the period, set before a search
    bool append_events = false;        // false: the search creates OCCELMNT afresh
    std::string last_key;              // key read by a running search; Escape ends the run
    std::string xyz_period_from, xyz_period_to;  // period of the planetary coordinate tables
};

}  // namespace zelmar::app
