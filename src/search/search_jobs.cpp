#include "search/search_jobs.hpp"


#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "catalogue/zone_cache.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "platform/headless_platform.hpp"
#include "platform/scratch_directory.hpp"
#include "ui/formats.hpp"
#include "ui/screen.hpp"

namespace zelmar::search {

namespace fs = std::filesystem;

namespace {

// The scratch directories of the runs: "zelmar3-search-<pid>-XXXXXX".
constexpr const char* kScratchPrefix = "zelmar3-search-";

// One job: a platform on the tree whose scratch files and OCCELMNT are its own. The zones
// come from the cache all jobs share, and so do the Earth's places.
class Job {
public:
    // The job's files lie in the run's scratch directory dir, their names begun with name.
    Job(const fs::path& root, const fs::path& dir, const std::string& name, const std::string& extension,
        catalogue::ZoneCache& shared_zones, EarthPlaceMemo& earth_places, const ephemeris::TreeEphemeris* read_before)
        : platform_(platform::headless_platform(root)),
          ephemeris_(platform_->files),
          hold_(platform_->files),
          zones_(shared_zones),
          earth_places_(earth_places) {
        // What the run read of the tree's ephemeris before it started is not read again by
        // every job.
        if (read_before) ephemeris_.adopt(*read_before);
        // The integration and the search keep their results in memory; should anything still
        // open these files, they are the job's own and never the tree's.
        platform_->files.redirect(ephemeris::kAsteroidScratchFile, dir / (name + "-asteroid.tmp"));
        platform_->files.redirect(ephemeris::kAsteroidPositionFile, dir / (name + "-asteroid.pos"));
        platform_->files.redirect(events::occelmnt_path(extension), dir / (name + "-occelmnt"));
    }

    AsteroidOutcome run(const SearchRun& run, long index, const std::string& ident);

private:
    std::unique_ptr<platform::Platform> platform_;
    // What the job keeps of the tree's series and tables.
    ephemeris::TreeEphemeris ephemeris_;
    // The run owns the tree: the job's series and tables are checked against their files once.
    platform::Files::TreeHold hold_;
    // The job's own view of the zones all jobs share.
    catalogue::ZoneCache zones_;
    EarthPlaceMemo& earth_places_;
    // The integration's results of the asteroid in hand, kept from one asteroid to the next
    // so that their room is made once.
    ephemeris::IntegratedPositions positions_;
    // asteroid.dat, opened by the job's first asteroid and kept open for the others.
    platform::RecordFile elements_;
};

AsteroidOutcome Job::run(const SearchRun& run, long index, const std::string& ident) {
    AsteroidOutcome outcome;
    outcome.index = index;
    outcome.ident = ident;
    // This asteroid's records alone, for the writer; the integration's results stay in memory
    // (no later step reads them from a file), and the job's screen is nobody's.
    const AsteroidSearch search = asteroid_search_of(run, false);
    std::string records;
    const BatchAsteroid batch{&positions_, &records};
    try {
        // As F2: the search follows the integration whatever became of it; an asteroid not
        // integrated leaves no positions and so finds nothing.
        if (!elements_.is_open()) elements_ = elements::open_elements_file(platform_->files);
        const ephemeris::UnattendedIntegration integration =
            ephemeris::integrate_asteroid_in_memory(*platform_, ephemeris_, elements_, index, run.start_jd, run.end_jd + 10, positions_);
        outcome.integration = integration.outcome;
        outcome.earth_approach = integration.earth_approach;
        if (outcome.integration == ephemeris::IntegrationOutcome::table_missing)
            outcome.problem = platform::Failure::stated("a planetary table its integration needs is missing: not searched");
        if (outcome.integration == ephemeris::IntegrationOutcome::damaged) {
            const platform::Failure orbit = ephemeris::orbit_fault(elements::read_record(elements_, index));
            const std::string fault = orbit ? orbit.message() : "the elements its integration reached describe no orbit";
            outcome.problem =
                platform::Failure::stated("record " + std::to_string(index) + " of asteroid.dat: " + fault + ": not searched");
        }
        // A file error is told as what it is (a planetary table that cannot be read: error
        // 57); the positions are incomplete, and nothing is searched. The job writes no
        // scratch file, so it is one of the tree's.
        if (outcome.integration == ephemeris::IntegrationOutcome::file_failed)
            outcome.problem = platform::Failure::stated(
                "a file of the integration failed (" + ui::trimmed_right(ui::error_number_text(integration.failure.code())) +
                "): not searched");
        else
            outcome.events = search_asteroid(*platform_, ephemeris_, zones_, search, &earth_places_, &batch).events;
    } catch (const platform::ScriptEnded&) {
        // Only a question at the keyboard waits for a key (the day of perihelion of elements
        // given that way); nobody is there to answer.
        outcome.problem = platform::Failure::stated("the integration waits for an answer at the keyboard: not searched");
    } catch (const platform::FatalError& e) {
        outcome.problem = platform::Failure::stated(e.message_with_path());
        outcome.ends_run = true;
    }
    // A search that failed part way keeps the records it had found, as the file it wrote did.
    outcome.records = std::move(records);
    return outcome;
}

// The outcomes as the jobs finish them, handed to the writer in range order.
class OutcomeQueue {
public:
    explicit OutcomeQueue(size_t count) : slots_(count) {}

    void put(size_t position, AsteroidOutcome outcome) {
        bool awaited = false;
        {
            const std::lock_guard lock(mutex_);
            slots_[position] = std::move(outcome);
            awaited = position == awaited_;
        }
        // The writer is woken only for the outcome it waits for, not for each of those the
        // other jobs finish before it.
        if (awaited) ready_.notify_one();
    }
    AsteroidOutcome take(size_t position) {
        std::unique_lock lock(mutex_);
        awaited_ = position;
        ready_.wait(lock, [&] { return slots_[position].has_value(); });
        awaited_ = kNone;
        AsteroidOutcome outcome = std::move(*slots_[position]);
        slots_[position].reset();
        return outcome;
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::optional<AsteroidOutcome>> slots_;
    size_t awaited_ = kNone;  // the place the writer waits for
};

}  // namespace

void for_each_qualifying_record(platform::Files& files, const SearchRun& run,
                                const std::function<void(long index, const elements::AsteroidRecord& record)>& each) {
    if (run.first_index < 1) return;
    platform::RecordFile file = elements::open_elements_file(files);
    for (long index = run.first_index; index <= run.last_index; ++index) {
        const elements::AsteroidRecord record = elements::read_record(file, index);
        if (!(elements::field_value(record.diameter_km) < run.min_diameter_km)) each(index, record);
    }
}

std::vector<long> qualifying_records(platform::Files& files, const SearchRun& run) {
    std::vector<long> records;
    for_each_qualifying_record(files, run, [&](long index, const elements::AsteroidRecord&) { records.push_back(index); });
    return records;
}

namespace {

// What one job writes at most into the run's scratch directory, measured on the real tree:
// asteroid.tmp holds one elements record; asteroid.pos a record for every 10 days of the integration's second pass
// (the period and 10 days each side: 1831 records, 289,298 bytes, for 50 years); the job's
// OCCELMNT the events of one asteroid, of which the most found in a year was 17 (6,725 bytes:
// 914 Palisana in 2023, every diameter). A year's events are allowed 8 KB.
constexpr std::uintmax_t kEventBytesPerYear = 8192;

// Whole kilobytes: the room found rounded down, the room needed rounded up.
std::string kilobytes(std::uintmax_t bytes, bool round_up) {
    return std::to_string((bytes + (round_up ? 1023 : 0)) / 1024) + " KB";
}

}  // namespace

std::uintmax_t scratch_bytes_needed(const SearchRun& run, int jobs, std::uintmax_t block_bytes) {
    const double days = std::max(0.0, run.end_jd - run.start_jd);
    const auto positions = static_cast<std::uintmax_t>(days / 10) + 4;
    const auto years = static_cast<std::uintmax_t>(days / 365.25) + 1;
    using platform::bytes_on_disk;
    const std::uintmax_t one_job = bytes_on_disk(1, block_bytes) +  // its names in the directory
                                   bytes_on_disk(elements::kAsteroidRecordLength, block_bytes) +
                                   bytes_on_disk(positions * ephemeris::kAsteroidPositionRecordLength, block_bytes) +
                                   bytes_on_disk(years * kEventBytesPerYear, block_bytes);
    const long range = std::max(1L, run.last_index - run.first_index + 1);
    const auto job_count = static_cast<std::uintmax_t>(std::min<long>(std::max(jobs, 1), range));
    return bytes_on_disk(1, block_bytes) + job_count * one_job;
}

std::string scratch_problem(const platform::DirectoryRoom& room, const fs::path& scratch_parent, const SearchRun& run,
                            int jobs) {
    const std::string dir = "the scratch directory " + scratch_parent.string();
    switch (room.error_code) {
        case 0: break;
        case platform::err::kPathNotFound: return dir + " does not exist";
        case platform::err::kPathAccess: return dir + " is not a directory";
        case platform::err::kPermissionDenied: return dir + " may not be written (permission denied)";
        default:
            return dir + " cannot be used: error " + std::to_string(room.error_code) + " (" +
                   platform::error_meaning(room.error_code) + ")";
    }
    const std::uintmax_t needed = scratch_bytes_needed(run, jobs, room.block_bytes);
    if (room.free_bytes >= needed) return {};
    return dir + " has " + kilobytes(room.free_bytes, false) + " free; the search's scratch files need " +
           kilobytes(needed, true);
}

std::string scratch_problem(const fs::path& scratch_parent, const SearchRun& run, int jobs) {
    return scratch_problem(platform::directory_room(scratch_parent), scratch_parent, run, jobs);
}

JobsSummary run_search_jobs(platform::Files& files, const SearchRun& run, int jobs, const fs::path& scratch_parent,
                            const OutcomeReport& report, const SearchShard* shard, EarthPlaceMemo* given_places,
                            const StopToken* stop_token, const ephemeris::TreeEphemeris* read_before) {
    JobsSummary summary;
    // The records and their number and name fields, from one reading of asteroid.dat.
    std::vector<long> records;
    std::vector<std::string> idents;
    for_each_qualifying_record(files, run, [&](long index, const elements::AsteroidRecord& record) {
        records.push_back(index);
        idents.push_back(elements::encode_record(record).substr(0, 20));
    });
    if (shard) {
        const std::vector<long> part = shard_records(files, run, records, *shard);
        std::vector<std::string> part_idents;
        for (size_t i = 0, k = 0; i < part.size(); ++i) {
            while (k + 1 < records.size() && records[k] != part[i]) ++k;
            part_idents.push_back(std::move(idents[k]));
        }
        records = part;
        idents = std::move(part_idents);
    }
    summary.asteroids = static_cast<long>(records.size());
    platform::TextOutput out;
    // A part is always the file of its records alone, even of none, and ends with the line of
    // its run once every one of its asteroids was searched.
    const std::string run_line = shard ? part_run_line(run, *shard, elements_digest(files, run)) + "\r\n" : "";
    // Keeps the first write that failed; true while none has.
    auto written = [&summary](platform::Failure failure) {
        if (failure && summary.write_failure.ok()) summary.write_failure = std::move(failure);
        return summary.write_failure.ok();
    };
    if (shard) {
        if (!written(files.open_output_deferred(occelmnt_part_path(run.occelmnt_extension, *shard), out))) return summary;
        if (records.empty()) written(out.print(run_line));
    }
    if (records.empty()) return summary;

    // F2 creates the file afresh when the first asteroid it searches is the range's first.
    const bool append = !(run.occelmnt_extension == "   " && records.front() == run.first_index);
    if (!shard && !written(events::open_occelmnt_for_writing(files, run.occelmnt_extension, append, out))) return summary;

    const platform::ScratchDirectory scratch(scratch_parent, kScratchPrefix);
    // The run owns the tree while it lasts: the zones are read once for all jobs.
    platform::Files zone_files(files.root());
    catalogue::ZoneCache zones(zone_files, catalogue::ZoneCache::Use::shared_read_only);
    std::optional<EarthPlaceMemo> own_places;
    if (!given_places) own_places.emplace(run.start_jd, run.end_jd + 10);
    EarthPlaceMemo& earth_places = given_places ? *given_places : *own_places;
    const size_t job_count = std::min(records.size(), static_cast<size_t>(std::max(jobs, 1)));
    // Each job is set up by its own thread, side by side with the others; their files share the
    // run's scratch directory (no directory of their own to make and remove). The jobs are
    // taken down here once the threads are joined: freeing their memory while the others still
    // search would cost every thread a flush of its address translations.
    std::vector<std::unique_ptr<Job>> job_list(job_count);

    OutcomeQueue queue(records.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    // The outcome of an asteroid that was not searched and ends the run. Every place of the
    // range still gets its outcome, so the writer never waits.
    auto not_searched = [&](size_t position, platform::Failure problem) {
        AsteroidOutcome outcome;
        outcome.index = records[position];
        outcome.ident = idents[position];
        outcome.problem = std::move(problem);
        outcome.ends_run = true;
        queue.put(position, std::move(outcome));
    };
    auto work = [&](size_t j) {
        std::unique_ptr<Job>& job = job_list[j];
        platform::Failure setup_problem;
        try {
            job = std::make_unique<Job>(files.root(), scratch.path(), "job" + std::to_string(j + 1), run.occelmnt_extension,
                                        zones, earth_places, read_before);
        } catch (const std::exception& e) {
            setup_problem = platform::Failure::internal(e.what());
        }
        for (;;) {
            const size_t position = next.fetch_add(1);
            if (position >= records.size() || stop) break;
            if (stop_token && stop_token->requested()) {
                not_searched(position, platform::Failure::interrupted());
                continue;
            }
            if (!job) {
                not_searched(position, setup_problem);
                continue;
            }
            try {
                AsteroidOutcome outcome = job->run(run, records[position], idents[position]);
                queue.put(position, std::move(outcome));
            } catch (const std::exception& e) {
                not_searched(position, platform::Failure::internal(e.what()));
            }
        }
    };
    // Each job's thread starts up to two more before it sets up its job, so that the threads
    // start side by side instead of one after another from this one. A thread that cannot be
    // started leaves its part of the work to the others.
    std::vector<std::thread> threads(job_count);
    auto start = [&](auto self, size_t j) -> void {
        for (size_t child = 2 * j + 1; child <= 2 * j + 2 && child < job_count; ++child) {
            try {
                threads[child] = std::thread(self, self, child);
            } catch (const std::exception&) {
            }
        }
        work(j);
    };
    // In the order of the slots: a thread's slot is filled by the thread of a lower one, which
    // is joined first.
    auto finish = [&] {
        stop = true;
        for (auto& t : threads)
            if (t.joinable()) t.join();
        threads.clear();
    };
    bool failed = false;
    try {
        threads[0] = std::thread(start, start, size_t{0});
        for (size_t position = 0; position < records.size(); ++position) {
            const AsteroidOutcome outcome = queue.take(position);
            if (!written(out.print(outcome.records))) {
                // Nothing after a record that did not reach the file: it would read as whole.
                summary.ended_early = position + 1 < records.size();
                failed = true;
                break;
            }
            ++summary.reported;
            summary.events += outcome.events;
            if (outcome.problem) ++summary.problems;
            if (report) report(outcome, summary.reported, summary.asteroids);
            if (outcome.ends_run) {
                summary.ended_early = position + 1 < records.size();
                failed = outcome.problem.kind() != platform::FailureKind::interrupted;
                break;
            }
        }
        // Its end or a stop asked for: a fresh file replaces the earlier one even without
        // events. A run that failed before writing anything leaves the earlier one as it was.
        if (shard && !failed && !summary.ended_early) written(out.print(run_line));
        if (!failed) written(out.create_pending());
    } catch (...) {
        finish();
        throw;
    }
    finish();
    summary.earth_places = earth_places.kept();
    return summary;
}

}  // namespace zelmar::search
