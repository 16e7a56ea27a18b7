#pragma once
// The final path correction from the per-position shifts stored in the astrometry files: the
// weighted means of the asteroid and the star positions, their sum, and 95% confidence
// half-widths of the means and of the simultaneous pairs.
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace zelmar::astrometry {

// The two-sided 95% Student t factor for n values (n - 1 degrees of freedom): 12.7 for 2,
// 4.3 for 3, ... 2.2 for 12, and 2.1 for any other n.
float student_t95(int n);

// What the stored shifts give. Shifts in Earth radii (east, north).
struct ShiftStatistics {
    float asteroid_mean_x = 0, asteroid_mean_y = 0;
    float star_mean_x = 0, star_mean_y = 0;
    float total_x = 0, total_y = 0;
    std::string shift_x_text, shift_y_text;    // format_signed_3dp of the total
    float asteroid_sigma_x = 0, asteroid_sigma_y = 0;
    float star_sigma_x = 0, star_sigma_y = 0;
    float pair_sigma_x = 0, pair_sigma_y = 0;
    int asteroid_positions = 0;  // records taking part (a shift not both zero)
    int star_positions = 0;
    int pairs = 0;               // asteroid and star records of the same day text, both taking part
    float sigma_x = 0, sigma_y = 0;  // the uncertainty handed on: of the pairs when there are
                                     // two or more, else asteroid + star
    float asteroid_number = 0;   // object_number of asteroid record 1
};

// From the bytes of the asteroid and the star file of one date.
ShiftStatistics shift_statistics(std::string_view asteroid_bytes, std::string_view star_bytes);

// The statistics of the files of the date base name ("20230307") with their screen rows 22 to
// 24, then "Press any key to continue" and a key.
ShiftStatistics correction_statistics(platform::Platform& p, const std::string& date_name);
// The same from the bytes of the two files.
ShiftStatistics correction_statistics(platform::Platform& p, std::string_view asteroid_bytes, std::string_view star_bytes);

}  // namespace zelmar::astrometry
