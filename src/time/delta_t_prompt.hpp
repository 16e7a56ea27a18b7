#pragma once
// Delta T (TT - UT, seconds) for a year from \zelmar\deltat.dat, asking the user when the
// year is not in the file.
#include "platform/platform.hpp"

namespace zelmar::time {

float delta_t_for_year(platform::Platform& p, float year);

}  // namespace zelmar::time
