#pragma once
// \zelmar\asteroid\observty.iau: one 6-byte record per three-digit IAU observatory code, made
// from lists in the Minor Planet Center's layout (code, east longitude, rho cos phi',
// rho sin phi', name).
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zelmar::data {

inline constexpr int kObservatoryCodes = 1000;      // codes 000 to 999, record = code + 1
inline constexpr int kObservatoryRecordLength = 6;
inline constexpr int kGeocentreCode = 500;          // the program never reads its record

struct Observatory {
    int code = 0;                  // 0 to 999
    double east_longitude_deg = 0;
    double rho_cos_phi = 0;        // distance from the Earth's axis, equatorial radii
    double rho_sin_phi = 0;        // distance from the equator plane, equatorial radii
    std::string name;
};

// One line of such a list: code in columns 1-3, longitude 5-13, rho cos phi' 14-21,
// rho sin phi' 22-30 (the numbers may touch), name from column 31. Nothing for a line that
// is no observatory: a comment ("#"), a heading, a code that is not three digits (such as
// G96), or a space-based code with blank coordinates.
std::optional<Observatory> parse_observatory_line(std::string_view line);

// The record: east longitude in hundredths of a degree (longitudes above 320 degrees as
// longitude - 360, so that they fit 16 bits), then -rho cos phi' and -rho sin phi' times
// 426.35 (units of 1e-7 AU, pointing from the observer to the Earth's centre); each rounded
// to the nearest whole number, halves to even, and kept within what the editor accepts;
// 16-bit signed little-endian.
std::array<unsigned char, kObservatoryRecordLength> encode_observatory(const Observatory& obs);

}  // namespace zelmar::data
