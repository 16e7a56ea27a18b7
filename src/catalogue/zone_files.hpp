#pragma once
// The PPM catalogue as the suite stores it in \zelmar\starcats\: one zone per band of
// declination, a data file (base + ".dat") of 14-byte records whose record 1 is a text
// header, and an index (base + ".inx") of 361 fixed 8-byte lines mapping whole degrees of
// right ascension to record numbers.
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/star_record.hpp"
#include "platform/files.hpp"

namespace zelmar::catalogue {

constexpr int kZoneIndexLines = 361;
constexpr int kZoneIndexLineBytes = 8;  // 6 digits right-aligned, CR LF

// The bright-star supplement, searched last after the zones of the declination band.
inline constexpr std::string_view kBrightStarZone = "\\zelmar\\starcats\\ppm400";
// The zone whose data file tells the main menu that the catalogue is installed.
inline constexpr std::string_view kFirstZoneFile = "\\zelmar\\starcats\\ppm00.dat";

// The main-catalogue zone (base path, no extension) holding declination dec_deg. A band that
// reaches past a pole names the polar zone (ppm80 / ppm-80), which runs to the pole.
std::string primary_zone_name(double dec_deg);

// The supplement zone holding dec_deg, or "" when the declination has none (0 and 10 up).
std::string supplement_zone_name(double dec_deg);

// The zones (base paths) that hold the stars between two declinations (degrees; the caller
// adds its margin): the main zones from south to north, then the supplement zones likewise.
std::vector<std::string> zones_between(double low_deg, double high_deg);

// The whole index of a zone: lines 1..361 at [0..360]. An index that is missing, holds fewer
// than 361 lines or lines that are no record numbers in order reads as all zeros and not
// complete, with its fault. A missing index is not created.
struct ZoneIndex {
    std::vector<long> lines = std::vector<long>(kZoneIndexLines, 0);
    bool complete = false;
    // Why it is not complete: "is missing", "holds 100 of its 361 lines", "line 7 holds no
    // record number", "line 9 goes back from record 120 to 80". Empty when complete.
    std::string fault;
    bool missing = false;  // the index file is not there at all
    long line(int k) const { return k >= 1 && k <= kZoneIndexLines ? lines[k - 1] : 0; }
};
ZoneIndex load_zone_index(platform::Files& files, std::string_view zone);

// Record number on line k (1..361) of the zone's index.
long read_zone_index(platform::Files& files, std::string_view zone, int line);

// N0, the catalogue number of the zone's first star, from the header (record 1) of its data
// file, read as text. A missing data file is an error 53 for the armed trap (fatal without).
long read_zone_header(platform::Files& files, std::string_view zone);

// The data file's bytes, read whole as text (error 53 for the trap when it is missing; then
// it reads as empty).
std::string read_zone_data(platform::Files& files, std::string_view zone);

// N0 from the header bytes: the first of the numbers the header holds.
long zone_header_number(std::string_view header);
// What is wrong with a header that gives no N0 (its first field is not a whole number of
// digits), stated in words ("its header holds no catalogue number"), or nothing: numbers made
// from garbage would misname every star of the zone.
[[nodiscard]] platform::Failure zone_header_fault(std::string_view header);
// A search's check of a zone: throws FatalError naming the index or data file that is
// missing or damaged (the index as a zone with no stars would pass them over in silence).
void require_sound_index(const ZoneIndex& index, std::string_view zone);
// What is wrong with a zone's data bytes beside its index, stated in words, or nothing: a
// length that is not a whole number of records, or fewer records than the index goes up to (a
// file cut short, whose stars past its end would be passed over in silence). An index that is
// not complete is not compared: its own fault stops the search first.
[[nodiscard]] platform::Failure zone_data_fault(std::string_view data, const ZoneIndex& index);

// Record r (from 1) of a zone's data bytes, or zero bytes past the end, as a record file
// gives them.
StarBytes zone_record(std::string_view data, long r);

// Records first..last (a first of 0 read as 1) of a zone's data bytes, decoded, with their
// catalogue numbers r - 2 + n0. Records past the end of the data are left out: their zero
// bytes decode to a declination near -127 degrees, which no search window takes.
std::vector<StarRecord> decode_star_run(std::string_view data, long first, long last, long n0);

// Reads and decodes records first..last of the zone's data file.
std::vector<StarRecord> read_star_run(platform::Files& files, std::string_view zone, long first, long last);

}  // namespace zelmar::catalogue
