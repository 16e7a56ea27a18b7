#include "catalogue/star_record.hpp"

#include <algorithm>
#include <cmath>

#include "time/angle_constants.hpp"

namespace zelmar::catalogue {

using time::kDegreesPerRadian;

namespace {
// Both proper motions are stored as 100 * high byte + low byte, offset by this.
constexpr int kProperMotionOffset = 17928;
}  // namespace

StarBytes star_bytes(std::string_view record) {
    StarBytes b{};
    const size_t n = std::min(record.size(), b.size());
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(record[i]);
    return b;
}

StarPosition decode_star_position(const unsigned char* b) {
    StarPosition s;
    const double hours = (b[0] & 127) + (b[1] & 127) / 60.0 + (256.0 * b[2] + b[3]) / 3600000.0;
    s.ra_rad = hours * 15 / kDegreesPerRadian;

    // Southern declinations keep their minutes and seconds and store 127 - whole degrees in
    // B7, so "1 - d" undoes both the offset and the sign (-0 30' is B7 = 127).
    double d = std::abs(b[6] - 128) + (b[7] & 127) / 60.0 + ((b[8] - 128) + (b[9] - 128) / 100.0) / 3600.0;
    if (b[6] < 128) d = 1 - d;
    s.dec_rad = d / kDegreesPerRadian;
    s.skip = (b[0] & 128) != 0;
    return s;
}

StarRecord decode_star(const unsigned char* b) {
    StarRecord s;
    const StarPosition place = decode_star_position(b);
    s.ra_rad = place.ra_rad;
    s.dec_rad = place.dec_rad;
    s.pm_ra = 100 * b[4] + b[5] - kProperMotionOffset;
    s.pm_dec = 100 * b[10] + b[11] - kProperMotionOffset;
    s.magnitude = static_cast<float>(b[12]) / 10.0f - 10.0f;
    s.skip = place.skip;
    return s;
}

StarRecord decode_star(const StarBytes& b) { return decode_star(b.data()); }

}  // namespace zelmar::catalogue
