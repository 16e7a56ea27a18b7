#pragma once
// The batch form of the searches, for cron jobs and servers:
//   zelmar3 [--root DIR] search --from YYYY-MM-DD --to YYYY-MM-DD --asteroids A-B --ext EXT
//           [--min-diameter KM] [--one-off] [--jobs N]
//   zelmar3 [--root DIR] search --from YYYY-MM-DD --to YYYY-MM-DD --planets A-B --ext EXT
//           [--one-off]
// It writes the OCCELMNT records F2 (or "p") writes for the same period, range, diameter,
// catalogue and extension, without a screen or keyboard, with a progress line per asteroid
// (or planet) on stderr.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "planets/planet_search.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "search/asteroid_search.hpp"
#include "search/search_shards.hpp"

namespace zelmar::cli {

struct BatchSearchOptions {
    std::optional<std::string> root;  // --root, given before "search" or after it
    float from_year = 0, from_month = 0, from_day = 0;
    float to_year = 0, to_month = 0, to_day = 0;
    long first_number = 0, last_number = 0;  // asteroid numbers, not record indexes
    bool planets = false;                    // --planets: the planet search
    int first_planet = 0, last_planet = 0;   // 1 to 8
    std::string extension = "   ";           // three characters, blanks included
    float min_diameter_km = 24;
    bool one_off = false;
    int jobs = 1;
    std::optional<search::SearchShard> shard;  // --shard K/N: part K of N of the range
    bool wait_for_elements = false;            // --wait: wait while asteroid.dat is being changed, or
                                               // another search writes the same OCCELMNT
    bool help = false;
};

// The arguments after "search"; error holds a message when they are wrong.
using ParsedBatchSearch = Parsed<BatchSearchOptions>;
ParsedBatchSearch parse_batch_search(const std::vector<std::string>& args);

// The records of asteroid.dat the asteroid numbers stand for: from the first record whose
// number is first_number or more to the last record whose number is last_number or less. On
// a file sorted by number (as F7 leaves it) these are exactly the asteroids numbered
// first_number to last_number. Both 0 when no record falls in the range.
struct RecordRange {
    long first_index = 0;
    long last_index = 0;
};
RecordRange records_for_numbers(platform::Files& files, long first_number, long last_number);

// The search run the options ask for on this tree, with the period on the 10-day grid and
// Delta T from deltat.dat; error names what is wrong or missing (then nothing was written).
struct BatchPlan {
    search::SearchRun run;
    float delta_t_s = 0;
    std::string error;
};
// The planetary tables are checked through read when it is given (a tree's ephemeris made for
// files, which then keeps what was read of them for the run), else through an ephemeris of its
// own.
BatchPlan plan_batch_search(platform::Files& files, const BatchSearchOptions& options,
                            ephemeris::TreeEphemeris* read = nullptr);

// The same for --planets: the period, Delta T and the planets' coefficient files.
struct BatchPlanetPlan {
    planets::PlanetSearch search;
    float delta_t_s = 0;
    std::string error;
};
BatchPlanetPlan plan_batch_planet_search(platform::Files& files, const BatchSearchOptions& options);

// The whole command: 0 when every asteroid was searched, 1 when one could not be or the run
// failed on the way, 2 for wrong arguments or a tree that lacks what the search needs.
int run_batch_search(const std::optional<std::string>& root_option, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err);
// The same, with the time since the start that the progress lines show read from clock.
int run_batch_search(const std::optional<std::string>& root_option, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err, platform::Clock& clock);

// The extension of an --ext option as F5 keeps it: three characters, padded with blanks. A
// DOS file name's characters, no blank inside, at most three; false for any other text.
bool parse_extension(const std::string& text, std::string& extension);

// The same with the error said as the search says it: "--ext EXT: an extension is ...", or empty.
std::string extension_option(const std::string& text, std::string& extension);

// The text of "zelmar3 search --help".
std::string batch_search_usage();

}  // namespace zelmar::cli
