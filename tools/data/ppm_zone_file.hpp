#pragma once
// The two files of one PPM zone: base.dat (a 14-byte text header, then the stars' records
// in order of right ascension) and base.inx (361 lines that point from whole degrees of
// right ascension to record numbers).
#include <array>
#include <string>
#include <vector>

#include "data/ppm_record.hpp"

namespace zelmar::data {

constexpr int kZoneIndexLines = 361;
using ZoneIndex = std::array<long, kZoneIndexLines>;

// Line k (1 ... 360) holds the record number of the first star whose right ascension is at
// least k - 1 degrees, line 361 the zone's last record. Records count from 1, the header
// being record 1, so the stars are records 2 ... n + 1. A degree past the zone's last star
// points at that last record: a scan reads up to and including the record its upper line
// names, so it then reads to the end, as it must, and never past it.
// `ra_ms` are the stars' right ascensions in the order of the file (ascending), at least one.
ZoneIndex build_zone_index(const std::vector<long>& ra_ms);

// "n0,last" padded with blanks to 14 bytes: the catalogue number of the zone's first star
// (the program numbers the star of record r as r - 2 + n0) and of its last.
std::string zone_header(long first_number, long last_number);

// The index as text: each line the number right-aligned in 6 characters, then CR LF.
std::string zone_index_text(const ZoneIndex& index);

// The data file: header, then the records.
std::string zone_data_bytes(long first_number, const std::vector<PpmRecord>& records);

}  // namespace zelmar::data
