#pragma once
// A search spread over several runs, on one machine or many: run K of N (--shard K/N) takes
// the K-th of N consecutive parts of the range's qualifying asteroids and writes their records
// to an OCCELMNT part of its own; the merge puts the parts together in order, into exactly the
// file one run over the whole range writes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "elements/asteroid_record.hpp"
#include "platform/files.hpp"
#include "search/asteroid_search.hpp"

namespace zelmar::search {

struct SearchShard {
    int part = 1;   // K, from 1
    int parts = 1;  // N
};

// "K/N" with 1 <= K <= N <= 10000; nothing for any other text.
std::optional<SearchShard> parse_shard(std::string_view text);

// The DOS path of a part: OCCELMNT's own name with "-partKofN" after it
// ("\zelmar\asteroid\occelmnt.abc-part3of8", "\zelmar\asteroid\occelmnt-part3of8").
std::string occelmnt_part_path(std::string_view extension, const SearchShard& shard);

// Which part a file name belongs to, from its "-partKofN" ending.
std::optional<SearchShard> part_of_file_name(std::string_view name);

// The expected work of one asteroid, in days of search: each 10-day step of its integration
// (from its epoch to the period and through it) costs about as much as one day of search.
// An asteroid whose elements are not integrated costs next to nothing.
double search_work(const elements::AsteroidRecord& record, const SearchRun& run);

// The records of the part: the qualifying records cut into N consecutive runs of about equal
// total work (a record goes to the part in which the middle of its work falls).
std::vector<long> shard_records(const std::vector<long>& records, const std::vector<double>& work,
                                const SearchShard& shard);
// The same, with the work of each record of asteroid.dat.
std::vector<long> shard_records(platform::Files& files, const SearchRun& run, const std::vector<long>& records,
                                const SearchShard& shard);

// A digest of the records of the run's range in asteroid.dat (64 bits, hexadecimal): parts of
// one run were searched on the same elements, wherever they ran.
std::string elements_digest(platform::Files& files, const SearchRun& run);

// The last line of a part, after its records, written when its run has searched every asteroid
// of the part: which run wrote it ("#zelmar3 part 2 of 4; period JD 2459945.5 to 2460310.5;
// records 1 to 1100; diameter 24 km; one-off star no; Delta T .0192 h; extension \"y27\";
// elements 9c3e...") and that the part is whole. The merge takes the records before it.
std::string part_run_line(const SearchRun& run, const SearchShard& shard, std::string_view elements_digest);

struct MergedParts {
    long parts = 0;
    long events = 0;
    std::string error;  // empty when the file was written
};

// Writes OCCELMNT with the extension from the part files (native paths) in the order of their
// part numbers: afresh for a blank extension, appended for any other, as a run does. Every
// part 1 to N must be there once, hold whole records and end with the line of its run, the
// same run for all and one of that extension; otherwise nothing is written. The file is joined
// beside OCCELMNT and put in its place whole (a kill part way leaves it as it was).
MergedParts merge_occelmnt_parts(platform::Files& files, std::string_view extension,
                                 const std::vector<std::string>& part_files);

}  // namespace zelmar::search
