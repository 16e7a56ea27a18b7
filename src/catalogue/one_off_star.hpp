#pragma once
// The one-off star: record 1 of \zelmar\starcats\special.dat, 24 bytes: the star in the
// 14-byte catalogue encoding, then its 10-character name.
#include <string>

#include "platform/files.hpp"

namespace zelmar::catalogue {

constexpr int kOneOffRecordLength = 24;

// The 10-character name of the one-off star (blanks when the file or record is missing).
std::string one_off_star_name(platform::Files& files);

}  // namespace zelmar::catalogue
