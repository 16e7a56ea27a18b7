#pragma once
// The integrator's output: "\zelmar\asteroid\asteroid.pos", one 158-byte record every 10 days
// for the asteroid integrated last, and the scratch file asteroid.tmp with the elements at
// the end of the first pass.
//
//   offset 0    128  the asteroid's elements record, osculating at this record's date
//   offset 128  11   ra_hours, geocentric right ascension (0 <= value < 24), fixed-point text
//   offset 139  11   dec_degrees, geocentric declination, fixed-point text
//   offset 150  8    distance_au, geocentric distance, fixed-point text
#include <string>
#include <string_view>
#include <vector>

#include "elements/asteroid_record.hpp"

namespace zelmar::ephemeris {

inline constexpr const char* kAsteroidPositionFile = "\\zelmar\\asteroid\\asteroid.pos";
inline constexpr const char* kAsteroidScratchFile = "\\zelmar\\asteroid\\asteroid.tmp";
inline constexpr int kAsteroidPositionRecordLength = 158;

struct AsteroidPositionRecord {
    elements::AsteroidRecord elements;
    std::string ra_hours = std::string(11, ' ');
    std::string dec_degrees = std::string(11, ' ');
    std::string distance_au = std::string(8, ' ');
};

// What an integration for a batch job leaves in memory instead of the two files: the bytes
// of asteroid.tmp's one record and of asteroid.pos's records (record k at k - 1), each of
// its file's record length, as the files would hold them.
struct IntegratedPositions {
    std::vector<std::string> scratch_records;  // one at most
    std::vector<std::string> records;
};

std::string encode_position_record(const AsteroidPositionRecord& record);
AsteroidPositionRecord decode_position_record(std::string_view bytes);

}  // namespace zelmar::ephemeris
