#pragma once
// The bright-star list of kstars-data (stars.dat): fixed columns of text, J2000 positions
// with their proper motions, complete to about V 9. The star step uses it as the J2000
// reference for the stars whose catalogue position is still that of 1991.25.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace zelmar::data {

struct ReferenceStar {
    double ra_rad = 0;       // J2000, radians (the list gives 0.01 s of time)
    double dec_rad = 0;      // J2000, radians (the list gives 0.1 arc second)
    double pm_ra_mas = 0;    // proper motion in RA times cos(dec), mas per year
    double pm_dec_mas = 0;   // mas per year
    double v_mag = 0;
};

// One line: "064508.92 -164258.0 -000546.0-001223.100379.2 -1.4400.01A0 ...". Comment
// lines ("#") and lines too short or not numeric in these columns give nothing.
std::optional<ReferenceStar> parse_kstars_star(std::string_view line);

std::vector<ReferenceStar> read_kstars_stars(const std::filesystem::path& path);

}  // namespace zelmar::data
