#pragma once
// The observatory file \zelmar\asteroid\observty.iau: one 6-byte record per three-digit IAU
// code k (0..999) at record k + 1, no header. A code that names no observatory holds zeros,
// which read as the Earth's centre at longitude 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace zelmar::catalogue {

inline constexpr std::string_view kObservatoryFile = "\\zelmar\\asteroid\\observty.iau";
constexpr int kObservatoryRecordBytes = 6;
constexpr int kGeocentreCode = 500;  // the Earth's centre: the file is never read for it
// The Earth's equatorial radius in units of 1e-7 AU: observer distances are stored in them.
constexpr double kEarthRadiusIn1e7Au = 426.35;

// One observatory, three 16-bit signed little-endian values.
struct ObservatoryRecord {
    std::int16_t east_longitude_centideg = 0;  // east longitude, 0.01 degree; above 320 stored as lon - 360
    std::int16_t neg_rho_cos_phi = 0;          // -rho cos phi' x 426.35 (1e-7 AU): observer to the axis, negated
    std::int16_t neg_rho_sin_phi = 0;          // -rho sin phi' x 426.35 (1e-7 AU): observer to the equator, negated
    bool operator==(const ObservatoryRecord&) const = default;
};

ObservatoryRecord decode_observatory(std::string_view bytes);
std::string encode_observatory(const ObservatoryRecord& record);

// The record of code k; a record beyond the end of the file reads as zeros.
ObservatoryRecord read_observatory(platform::Files& files, int code);
[[nodiscard]] platform::Failure write_observatory(platform::Files& files, int code, const ObservatoryRecord& record);

// Whether a three-character code as the astrometry files hold it names an observatory the
// places can be worked out for: 500 (the Earth's centre), or digits (blanks around them read
// as 0) whose record holds a place. A code with a letter (J75) is never in the file, whose
// records are numbered.
bool observatory_known(platform::Files& files, std::string_view code_text);

// The observatory editor of the review menu: asks for a code, shows its record, lets the user
// type the east longitude (degrees; above 320 stored as lon - 360) and rho cos phi',
// rho sin phi' (Earth radii), asks again for values out of range, writes the record on "y"
// and offers another observatory.
void edit_observatories(platform::Platform& p);

}  // namespace zelmar::catalogue
