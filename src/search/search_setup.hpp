#pragma once
// The settings of Menu 3 that every search reads.
#include <string>

namespace zelmar::search {

// What each search takes from the search settings, the asteroids' and the planets' alike.
struct SearchSetup {
    double start_jd = 0;   // the period, on the 10-day grid
    double end_jd = 0;
    std::string occelmnt_extension = "   ";
    float delta_t_hours = 0;
    bool use_one_off_catalogue = false;
};

}  // namespace zelmar::search
