#pragma once
// The asteroid elements file \zelmar\asteroid\asteroid.dat: headerless records of 128 text
// bytes, one set of osculating elements per asteroid. The same 128 bytes open every record of
// the integrator's asteroid.tmp and asteroid.pos.
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace zelmar::elements {

constexpr int kAsteroidRecordLength = 128;
inline constexpr const char* kElementsFile = "\\zelmar\\asteroid\\asteroid.dat";

// One record; every field is its text, exactly as wide as in the file. Numeric fields hold
// the decimal text left-aligned and blank-padded; field_value() reads them.
struct AsteroidRecord {
    std::string number = std::string(5, ' ');                // asteroid number; the sort key
    std::string name = std::string(15, ' ');
    std::string equinox = std::string(8, ' ');               // year of equinox and ecliptic
    std::string mean_anomaly = std::string(10, ' ');         // degrees; 0: dates are of perihelion
    std::string epoch_year = std::string(4, ' ');
    std::string epoch_month = std::string(2, ' ');
    std::string epoch_day = std::string(8, ' ');             // with decimal fraction
    std::string arg_perihelion = std::string(10, ' ');       // degrees
    std::string node = std::string(10, ' ');                 // longitude of ascending node, degrees
    std::string inclination = std::string(10, ' ');          // degrees
    std::string eccentricity = std::string(10, ' ');
    std::string semimajor_axis = std::string(10, ' ');       // AU; 0: not known
    std::string perihelion_distance = std::string(10, ' ');  // AU
    std::string mag_h = std::string(4, ' ');                 // absolute magnitude H
    std::string mag_log_r_coeff = std::string(4, ' ');       // 5 for asteroids, about 10 for comets
    std::string mag_phase_coeff = std::string(4, ' ');       // slope parameter G; 0: no phase term
    std::string diameter_km = std::string(3, ' ');
    std::string record_end = std::string(1, '\r');           // CR in records the editor writes
};

// The 128 bytes of a record, and back. Short fields are padded with blanks, long ones cut on
// the right.
std::string encode_record(const AsteroidRecord& record);
AsteroidRecord decode_record(std::string_view bytes);

// A field's text made to its width: padded with blanks on the right or cut on the right.
std::string fit_field(std::string_view text, size_t width);

// The number a text field holds (0 when it holds none).
double field_value(std::string_view text);

// The operations on asteroid.dat. Each opens the file (creating it empty when missing), does
// its work and closes it.
double count_records(platform::Files& files);
AsteroidRecord read_record(platform::Files& files, long index);
[[nodiscard]] platform::Failure write_record(platform::Files& files, long index, const AsteroidRecord& record);
// The 1-based index of the record whose number (plain or packed) reads equal to `number`, or
// -1. The file must be sorted by number.
long find_record_by_number(platform::Files& files, double number);
long count_records_with_diameter_at_least(platform::Files& files, double minimum_km);

// asteroid.dat opened (created empty when missing) for reading its records. When the trap
// armed skipped the open, the file is closed: it has no records, and each reads as an empty one
// (blank fields).
platform::RecordFile open_elements_file(platform::Files& files);

// The same, on an elements file already open.
AsteroidRecord read_record(platform::RecordFile& file, long index);

}  // namespace zelmar::elements
