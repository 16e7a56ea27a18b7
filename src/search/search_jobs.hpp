#pragma once
// The search run of F2 without the keyboard, for automation: the asteroids of the range are
// integrated and searched by one or more jobs side by side. Each job has a platform of its
// own (a headless console, no keys, a virtual clock) whose scratch files asteroid.tmp and
// asteroid.pos and whose OCCELMNT lie, under names of the job's own, in the run's scratch
// directory; everything else is read from the tree, the zone files through one cache the jobs
// share. The records each asteroid's search wrote are then added to the tree's OCCELMNT in
// the order of the range, so the file is the one a single run of F2 writes, byte for byte.
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "elements/asteroid_record.hpp"
#include "ephemeris/integration_driver.hpp"
#include "platform/files.hpp"
#include "platform/scratch_directory.hpp"
#include "search/asteroid_search.hpp"
#include "search/search_shards.hpp"

namespace zelmar::search {

// What became of one asteroid of the range that passed the diameter test.
struct AsteroidOutcome {
    long index = 0;      // record of asteroid.dat
    std::string ident;   // its number and name fields, 20 bytes
    ephemeris::IntegrationOutcome integration = ephemeris::IntegrationOutcome::integrated;
    long events = 0;
    std::optional<ephemeris::EarthApproach> earth_approach;  // within 0.1 AU, stepped past
    std::string records;  // the OCCELMNT text its search wrote
    platform::Failure problem;  // why it was not searched to the end; none when it was
    bool ends_run = false;  // the run stops after it, as F2's does (a zone file that cannot be read)
};

struct JobsSummary {
    long asteroids = 0;  // of the range, passing the diameter test
    long reported = 0;   // of those, written and reported before the run ended
    long events = 0;
    long problems = 0;   // asteroids with a problem
    bool ended_early = false;
    // A write of the OCCELMNT (or of the part) that the trap armed skipped: the run stopped
    // there, and the file lacks what came after. With no trap armed a failure is thrown.
    platform::Failure write_failure;
    long earth_places = 0;  // full sums of the Earth's series kept for the run's period
};

// Called on the calling thread after each asteroid's records were written, in range order;
// done counts the asteroids reported so far, this one included.
using OutcomeReport = std::function<void(const AsteroidOutcome& outcome, long done, long total)>;

// A stop asked of a run, by a signal handler or another thread, and read by the run's jobs:
// they finish the asteroids they are searching and take no more. Lock-free, so that a signal
// handler may set it.
class StopToken {
public:
    void request() noexcept { requested_.store(true); }
    bool requested() const noexcept { return requested_.load(); }
    // Ready for another run.
    void reset() noexcept { requested_.store(false); }

private:
    std::atomic<bool> requested_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

// Runs the search over run's range with the given number of jobs (at least 1), reading the
// tree through files and writing its OCCELMNT as F2 does: created afresh when the extension is
// blank and the range's first record passes the diameter test, else appended to. The run's
// scratch directory is made under scratch_parent and removed at the end.
// With a shard, only that part of the qualifying records is searched and its records go afresh
// to the part's own file (occelmnt_part_path), made even when it holds no event.
// The Earth's places are the run's own, or those of `earth_places` when given (a memo of the
// same period kept from an earlier run: the benchmarks' way to tell the part of a run that is
// paid once per period).
// With read_before, what was read of the tree's ephemeris before the run (the planetary tables
// checked by the plan of a batch search) is handed to every job instead of being read by each.
// With a stop token, a stop asked of it (before the run or during it) ends the run after the
// asteroids being searched: the records written so far stay, the scratch directory is
// removed, and the asteroids not searched are reported as interrupted.
JobsSummary run_search_jobs(platform::Files& files, const SearchRun& run, int jobs,
                            const std::filesystem::path& scratch_parent, const OutcomeReport& report = {},
                            const SearchShard* shard = nullptr, EarthPlaceMemo* earth_places = nullptr,
                            const StopToken* stop = nullptr, const ephemeris::TreeEphemeris* read_before = nullptr);

// The room the jobs' scratch files take at most over run's period, in whole blocks of
// block_bytes: what one job writes (asteroid.tmp, asteroid.pos, its OCCELMNT) for each job.
std::uintmax_t scratch_bytes_needed(const SearchRun& run, int jobs, std::uintmax_t block_bytes);

// What keeps run_search_jobs from making the jobs' scratch files under scratch_parent, said
// plainly (the directory, the room found and the room needed); empty when nothing does. To be
// asked before the run touches anything.
std::string scratch_problem(const std::filesystem::path& scratch_parent, const SearchRun& run, int jobs);
// The same for a room already found.
std::string scratch_problem(const platform::DirectoryRoom& room, const std::filesystem::path& scratch_parent,
                            const SearchRun& run, int jobs);

// The 1-based records of asteroid.dat from first_index to last_index whose diameter is at
// least min_diameter_km: those a search run integrates and searches.
std::vector<long> qualifying_records(platform::Files& files, const SearchRun& run);
// The same records, each read once and handed to each(index, record) in their order.
void for_each_qualifying_record(platform::Files& files, const SearchRun& run,
                                const std::function<void(long index, const elements::AsteroidRecord& record)>& each);

}  // namespace zelmar::search
