#pragma once
// The planetary coordinate tables "\zelmar\planets\<NNN>0000.xyz": the heliocentric places
// of the nine planets every 10 days over 10 000 days, which the orbit integrator reads
// instead of evaluating the series.
//
// Table NNN starts at JD NNN * 10000 + 0.5 and holds 1 000 records of 120 bytes, record r
// for JD start + 10 (r - 1). Each record: X, Y, Z (AU, mean equator and equinox J2000.0) of
//   offset 0   Mercury, 12  Venus          three IEEE singles, little-endian
//   offset 24  Earth                       three IEEE doubles, little-endian
//   offset 48  Mars, 60 Jupiter, 72 Saturn, 84 Uranus, 96 Neptune, 108 Pluto: singles
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include <vector>

#include "ephemeris/vec3.hpp"
#include "platform/files.hpp"

namespace zelmar::ephemeris {

class TreeEphemeris;

inline constexpr int kPlanetTableRecordBytes = 120;
inline constexpr long kPlanetTableRecords = 1000;
inline constexpr double kPlanetTableStepDays = 10;
inline constexpr int kPluto = 9;

// Positions of bodies 1 to 9 (index 0 unused: the integrator keeps the asteroid there).
using PlanetVectors = std::array<Vec3, 10>;

// The planets' places read for one date, with their heliocentric distances.
struct PlanetPositions {
    PlanetVectors position{};            // AU
    std::array<double, 10> distance{};   // AU
};

// The 120 bytes of a record (the Earth kept as doubles, the others rounded to singles), and
// back (singles widened to double).
std::string encode_planet_table_record(const PlanetVectors& positions);
PlanetVectors decode_planet_table_record(std::string_view bytes);

// The records of a table as read, and what makes it unusable (found once, when it is read:
// planet_table_fault).
struct DecodedPlanetTable {
    std::vector<PlanetVectors> records;
    std::string fault;
};

// The block of the table holding jd: floor(jd) without its last four digits; -1 when no
// table can hold jd (before JD 0, past JD 9999999, or not a number).
long planet_table_block(double jd);
// "\zelmar\planets\2450000.xyz" for block 245.
std::string planet_table_file(long block);
// JD of the first record of a block: block * 10000 + 0.5.
double planet_table_start(long block);
// The record used for jd in its block's table: jd - start rounded to a whole number (halves
// to even), divided by 10 with the fraction dropped, plus 1. No interpolation: a date gets
// the places of the table date at or before it.
long planet_table_record(double jd);

// What makes the table of a block unusable: a damaged failure naming the table, whose detail
// says why: fewer than its 1 000 records ("holds 600 of its 1000 records"), or a place that is
// no heliocentric place ("record 12 places Mars at 1e+30 AU": not finite, or outside 0.1 to
// 100 AU). Nothing when it is sound (or missing). A random or cut file would otherwise give
// made-up or no events.
[[nodiscard]] platform::Failure planet_table_fault(TreeEphemeris& files, long block);

// Fills the places of planets 1 to 9 for jd from the record chosen above. Tables are read
// once and kept in `files`. Answers nothing, or a file failure naming the table when the table
// for jd does not exist (53) or does not reach the record (62); nothing is created then and
// out is unchanged.
[[nodiscard]] platform::Failure read_planet_positions(TreeEphemeris& files, double jd, PlanetPositions& out);

// What a table builder shows while it works: each date before its planets, then each body
// (1 to 9) as soon as its place is known. The build itself draws nothing.
struct TableBuildWatcher {
    std::function<void(long record, double jd)> date;
    std::function<void(int body, const Vec3& position)> body;
};

// The first of the files a table is computed from (the series of planets 1 to 8, then
// pluto.dat) that is damaged (planet_series_file_fault); nothing when all are sound or missing
// (a missing one goes to the trap as the build reads it).
platform::Failure planet_table_sources_fault(platform::Files& files);

// Computes and writes the whole table of a block (1 000 records, every series term), the
// file overwritten record by record, telling `watch` of each date and place. Answers the
// message of planet_table_sources_fault, found before the table is touched: when it is not
// empty nothing was written (a table from a damaged file would
// hold made-up places). A table this user may not write is answered the same way.
std::string write_planet_table(TreeEphemeris& files, long block, const TableBuildWatcher& watch = {});

}  // namespace zelmar::ephemeris
