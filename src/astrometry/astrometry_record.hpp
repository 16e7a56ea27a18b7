#pragma once
// The two astrometry files of one occultation date, \zelmar\asteroid\YYYYMMDD.ast (asteroid
// positions) and YYYYMMDD.str (star positions): headerless runs of fixed-length text records,
// each ending in a carriage return so that it also reads as a line. The path correction
// fills in the shift that each position gives.
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace zelmar::astrometry {

enum class AstrometryKind { asteroid, star };

constexpr int kAsteroidRecordBytes = 55;
constexpr int kStarRecordBytes = 57;
// The shift of a position before the path correction has worked it out.
inline constexpr std::string_view kNoShift = " 0.000";

// One measured position. Every field is text, left-aligned, padded with blanks on the right
// and cut to its width when written.
struct AstrometryRecord {
    std::string object_number;    // 4 characters (asteroid number) or 6 (PPM number; blank or 0: the one-off star)
    std::string year;             // 4
    std::string month;            // 2
    std::string day;              // 8: day of the month with decimals, U.T. ("07.12345")
    std::string ra_hours;         // 2
    std::string ra_minutes;       // 2
    std::string ra_seconds;       // 6
    std::string dec_degrees;      // 3, with its sign ("-05")
    std::string dec_minutes;      // 2
    std::string dec_seconds;      // 5
    std::string observatory_code; // 3
    std::string weight;           // 1: "1" read from a source line, "5" in a simultaneous pair
    std::string shift_east = std::string(kNoShift);   // 6: path shift east from this position, Earth radii
    std::string shift_north = std::string(kNoShift);  // 6
};

int record_bytes(AstrometryKind kind);
std::string encode_astrometry(const AstrometryRecord& record, AstrometryKind kind);
// Bytes past the end of a short record read as NULs, as a record file reads past its end.
AstrometryRecord decode_astrometry(std::string_view bytes, AstrometryKind kind);

// "YYYYMMDD" from the date as typed: the year's 4 characters as they stand, month and day
// with their blanks removed and a "0" put in front of a single digit.
std::string astrometry_date_name(std::string_view year, std::string_view month, std::string_view day);
// "\zelmar\asteroid\" + date name + ".ast" or ".str".
std::string astrometry_path(std::string_view date_name, AstrometryKind kind);

// The record numbers the entry and the correction use, from a file's length in bytes.
long next_record_number(long length_bytes, AstrometryKind kind);   // floor((length + 1) / L) + 1
long rounded_record_count(long length_bytes, AstrometryKind kind); // (length + 1) / L, to the nearest
long whole_record_count(long length_bytes, AstrometryKind kind);   // floor(length / L)

// Record n (1-based) of a file's bytes; past the end it reads as NULs.
std::string record_at(std::string_view file_bytes, long n, AstrometryKind kind);
// Puts record n into a file's bytes, filling any gap before it with NULs as a record file does.
void put_record(std::string& file_bytes, long n, AstrometryKind kind, const AstrometryRecord& record);

// The bytes of an astrometry file; empty when it does not exist. Other failures are answered
// (after the trap armed at the time has seen them).
[[nodiscard]] platform::Failure read_astrometry_bytes(platform::Files& files, std::string_view dos_path, std::string& bytes);
// Writes the whole file anew so that no failure can damage what it held (a full disk or a
// crash part way leaves the old file whole: Files::write_file_safely).
[[nodiscard]] platform::Failure write_astrometry_bytes(platform::Files& files, std::string_view dos_path, std::string_view bytes);
// Appends one record at next_record_number, safely as above.
[[nodiscard]] platform::Failure append_astrometry_record(platform::Files& files, std::string_view dos_path,
                                                         AstrometryKind kind, const AstrometryRecord& record);

}  // namespace zelmar::astrometry
