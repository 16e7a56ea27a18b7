/*
 * Joins and splits a position record by fixed columns, with the same field widths in both
 * directions.
 */
#include "ephemeris/asteroid_position_file.hpp"

namespace zelmar::ephemeris {

std::string encode_position_record(const AsteroidPositionRecord& r) {
    return elements::encode_record(r.elements) + elements::fit_field(r.ra_hours, 11) +
           elements::fit_field(r.dec_degrees, 11) + elements::fit_field(r.distance_au, 8);
}

AsteroidPositionRecord decode_position_record(std::string_view bytes) {
    std::string b(bytes.substr(0, kAsteroidPositionRecordLength));
    // A short record is filled with blanks, so the substr calls up to offset 150 stay in range and
    // absent fields come out blank.
    b.resize(kAsteroidPositionRecordLength, ' ');
    AsteroidPositionRecord r;
    r.elements = elements::decode_record(std::string_view(b).substr(0, elements::kAsteroidRecordLength));
    r.ra_hours = b.substr(128, 11);
    r.dec_degrees = b.substr(139, 11);
    r.distance_au = b.substr(150, 8);
    return r;
}

}  // namespace zelmar::ephemeris
