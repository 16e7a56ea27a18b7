// The batch run's jobs on a tree made by the test: elements the integration passes over (an
// equinox of 1950) or stops at (a date of perihelion, which asks for a day), so that nothing
// needs planetary tables and each case runs in a moment. The real searches are in
// batch_real_tree_test.cpp.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>

#include <unistd.h>

#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/ephemeris_files.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "search/asteroid_search.hpp"
#include "search/search_jobs.hpp"
#include "test_support/file_size_limit.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::search {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SearchJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(tree.path() / "asteroid");
        fs::create_directories(tree.path() / "starcats");
    }

    // Records numbered 1, 2, ... with the given diameters; none is integrated.
    void with_asteroids(const std::vector<int>& diameters) {
        platform::Files files(tree.path());
        long i = 1;
        for (int d : diameters) {
            elements::AsteroidRecord r;
            r.number = elements::fit_field(std::to_string(i), 5);
            r.name = elements::fit_field("Rock" + std::to_string(i), 15);
            r.equinox = elements::fit_field("1950", 8);
            r.diameter_km = elements::fit_field(std::to_string(d), 3);
            EXPECT_FALSE(elements::write_record(files, i++, r));
        }
    }

    // Record index becomes an orbit the integration follows, from an epoch of 2000 Jan 1, with
    // the mean anomaly given (0: the date of perihelion is asked for).
    static void with_orbit(platform::Files& files, long index, const char* mean_anomaly) {
        elements::AsteroidRecord r = elements::read_record(files, index);
        r.equinox = elements::fit_field("2000", 8);
        r.mean_anomaly = elements::fit_field(mean_anomaly, 10);
        r.epoch_year = "2000";
        r.epoch_month = "1 ";
        r.epoch_day = elements::fit_field("1", 8);
        r.eccentricity = elements::fit_field("0.1", 10);
        r.semimajor_axis = elements::fit_field("2.5", 10);
        EXPECT_FALSE(elements::write_record(files, index, r));
    }

    SearchRun run(long first, long last, const std::string& extension) const {
        SearchRun r;
        r.first_index = first;
        r.last_index = last;
        r.start_jd = 2451530.5;
        r.end_jd = 2451590.5;
        r.min_diameter_km = 24;
        r.occelmnt_extension = extension;
        return r;
    }

    fs::path occelmnt(const std::string& name) const { return tree.path() / "asteroid" / name; }

    test_support::TempDir tree, scratch;
};

TEST_F(SearchJobsTest, OccelmntIsCreatedAfreshOrAddedToAsF2Does) {
    // Diameters: record 1 is too small, records 2 to 4 qualify.
    const struct { long first, last; const char* extension; const char* file; bool emptied; } cases[] = {
        {1, 4, "   ", "occelmnt", false},      // the first record does not qualify: added to
        {2, 4, "   ", "occelmnt", true},       // it does: created afresh
        {2, 4, "abc", "occelmnt.abc", false},  // an extension always adds
        {1, 1, "   ", "occelmnt", false},      // nothing qualifies: not opened at all
    };
    for (const auto& c : cases) {
        for (int way = 0; way < 2; ++way) {
            with_asteroids({10, 30, 40, 50});
            std::ofstream(occelmnt(c.file), std::ios::binary) << "earlier run\r\n";
            platform::Files files(tree.path());
            if (way == 0) {
                const auto p = test_support::scripted_platform(tree.path(), "");
                ephemeris::TreeEphemeris eph(p->files);
                run_asteroid_search(*p, eph, run(c.first, c.last, c.extension));
            } else {
                run_search_jobs(files, run(c.first, c.last, c.extension), 2, scratch.path());
            }
            EXPECT_EQ(read_file(occelmnt(c.file)), c.emptied ? "" : "earlier run\r\n")
                << (way == 0 ? "F2 " : "jobs ") << c.first << "-" << c.last << " '" << c.extension << "'";
        }
    }
}

TEST_F(SearchJobsTest, OutcomesComeInRangeOrderAndScratchFilesStayApart) {
    // One job, a few, one for each asteroid (threads started by threads), more jobs than
    // asteroids; the whole range or a part of it (its records those the parts are cut into).
    // Each outcome names its own record.
    const std::vector<long> qualifying = {1, 3, 4, 5, 6, 8, 9};
    const struct {
        int jobs;
        std::optional<SearchShard> shard;
    } cases[] = {{1, std::nullopt}, {3, std::nullopt}, {7, std::nullopt}, {12, std::nullopt},
                 {5, SearchShard{2, 2}}, {2, SearchShard{1, 3}}};
    for (const auto& c : cases) {
        with_asteroids({30, 10, 30, 30, 30, 30, 10, 30, 30});
        platform::Files files(tree.path());
        const std::vector<long> expected = c.shard ? shard_records(files, run(1, 9, "ord"), qualifying, *c.shard) : qualifying;
        ASSERT_FALSE(expected.empty());
        std::vector<long> indexes, done_counts;
        const long expected_total = static_cast<long>(expected.size());
        const JobsSummary summary = run_search_jobs(
            files, run(1, 9, "ord"), c.jobs, scratch.path(),
            [&](const AsteroidOutcome& o, long done, long total) {
                indexes.push_back(o.index);
                done_counts.push_back(done);
                EXPECT_EQ(total, expected_total);
                EXPECT_EQ(o.integration, ephemeris::IntegrationOutcome::skipped);
                EXPECT_EQ(o.problem.message(), "");
                EXPECT_EQ(o.ident.substr(0, 5), elements::fit_field(std::to_string(o.index), 5));
            },
            c.shard ? &*c.shard : nullptr);
        const std::string what = std::to_string(c.jobs) + " jobs" + (c.shard ? ", a part" : "");
        EXPECT_EQ(indexes, expected) << what;
        std::vector<long> counts(expected.size());
        for (size_t i = 0; i < counts.size(); ++i) counts[i] = static_cast<long>(i) + 1;
        EXPECT_EQ(done_counts, counts) << what;
        EXPECT_EQ(summary.asteroids, expected_total) << what;
        EXPECT_EQ(summary.reported, expected_total) << what;
        EXPECT_EQ(summary.events, 0) << what;
        EXPECT_FALSE(summary.ended_early) << what;
        // The integration's files were the jobs' own, and went with the run's directory.
        EXPECT_FALSE(fs::exists(tree.path() / "asteroid" / "asteroid.pos")) << what;
        EXPECT_FALSE(fs::exists(tree.path() / "asteroid" / "asteroid.tmp")) << what;
        if (!c.shard) {
            EXPECT_TRUE(fs::exists(occelmnt("occelmnt.ord"))) << what;
        }
        EXPECT_TRUE(fs::is_empty(scratch.path())) << what;
    }
}

TEST_F(SearchJobsTest, AnAsteroidThatAsksForAKeyIsPassedOverAndNamed) {
    with_asteroids({30, 30, 30});
    // Record 2 gives its date of perihelion (mean anomaly 0): the integration asks for a day.
    platform::Files files(tree.path());
    with_orbit(files, 2, "0");

    std::vector<AsteroidOutcome> outcomes;
    const JobsSummary summary = run_search_jobs(files, run(1, 3, "key"), 2, scratch.path(),
                                                [&](const AsteroidOutcome& o, long, long) { outcomes.push_back(o); });
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].problem.message(), "");
    EXPECT_NE(outcomes[1].problem.message().find("answer at the keyboard"), std::string::npos)
        << outcomes[1].problem.message();
    EXPECT_FALSE(outcomes[1].ends_run);
    EXPECT_EQ(outcomes[2].problem.message(), "");
    EXPECT_EQ(summary.problems, 1);
    EXPECT_EQ(summary.reported, 3);
}

// A job's integration keeps its results in memory: a scratch disk that fills up (a file bigger
// than this process may write, error 75, at asteroid.pos's second record when it was written)
// no longer stops an asteroid, and the run goes as a run with room goes.
TEST_F(SearchJobsTest, AFullScratchDiskStopsNoIntegrationOfAJob) {
    with_asteroids({30, 30, 30});
    platform::Files files(tree.path());
    with_orbit(files, 2, "40");
    ephemeris::testing::write_circle_table(tree.path(), 245);
    const auto runs = [&](const char* extension, bool full) {
        std::vector<AsteroidOutcome> outcomes;
        std::optional<test_support::FileSizeLimit> limit;
        if (full) limit.emplace(ephemeris::kAsteroidPositionRecordLength + 50);
        run_search_jobs(files, run(1, 3, extension), 2, scratch.path(),
                        [&](const AsteroidOutcome& o, long, long) { outcomes.push_back(o); });
        return outcomes;
    };
    const std::vector<AsteroidOutcome> roomy = runs("rom", false), full = runs("ful", true);
    // Record 2 is integrated and reaches the search (which stops the run: the tree has no star
    // zones), as it does with room.
    ASSERT_EQ(full.size(), roomy.size());
    ASSERT_GE(full.size(), 2u);
    for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(full[i].integration, roomy[i].integration) << i;
        EXPECT_EQ(full[i].problem.message(), roomy[i].problem.message()) << i;
        EXPECT_EQ(full[i].records, roomy[i].records) << i;
    }
    EXPECT_EQ(full[1].integration, ephemeris::IntegrationOutcome::integrated);
    EXPECT_NE(full[1].problem.message().find("ppm00.inx"), std::string::npos) << full[1].problem.message();
}

// A stop is handed to one run: asked before it starts, that run searches nothing and says so;
// a run going on beside it at the same time searches all of its asteroids.
TEST_F(SearchJobsTest, AStopReachesTheRunItIsHandedToAndNoOther) {
    with_asteroids({30, 30, 30});
    StopToken stopped, going;
    stopped.request();
    JobsSummary beside;
    std::vector<AsteroidOutcome> outcomes;
    std::thread other([&] {
        platform::Files files(tree.path());
        beside = run_search_jobs(files, run(1, 3, "two"), 2, scratch.path(), {}, nullptr, nullptr, &going);
    });
    platform::Files files(tree.path());
    const JobsSummary summary = run_search_jobs(files, run(1, 3, "one"), 2, scratch.path(),
                                                [&](const AsteroidOutcome& o, long, long) { outcomes.push_back(o); },
                                                nullptr, nullptr, &stopped);
    other.join();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].problem.kind(), platform::FailureKind::interrupted);
    EXPECT_EQ(outcomes[0].problem.message(), "interrupted");
    EXPECT_TRUE(summary.ended_early);
    EXPECT_EQ(summary.reported, 1);
    EXPECT_FALSE(beside.ended_early);
    EXPECT_EQ(beside.reported, 3);
    EXPECT_EQ(beside.problems, 0);
    EXPECT_TRUE(stopped.requested());  // the run leaves the token as it found it
    EXPECT_FALSE(going.requested());
}

TEST_F(SearchJobsTest, ScratchOfRunsWhoseProcessIsGoneIsRemovedAndNoneIsLeft) {
    with_asteroids({30, 30});
    const fs::path stale = scratch.path() / "zelmar3-search-999999999-AbCdEf";
    const fs::path live = scratch.path() / ("zelmar3-search-" + std::to_string(::getpid()) + "-XyZ123");
    const fs::path other = scratch.path() / "zelmar3-searching";
    for (const auto& dir : {stale, live, other}) fs::create_directories(dir / "job1");
    platform::Files files(tree.path());
    run_search_jobs(files, run(1, 2, "scr"), 2, scratch.path());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));   // its process (this one) still runs
    EXPECT_TRUE(fs::exists(other));  // not a name of ours
    size_t left = 0;
    for (const auto& e : fs::directory_iterator(scratch.path())) left += e.path() != live && e.path() != other;
    EXPECT_EQ(left, 0u);
}

TEST_F(SearchJobsTest, AScratchDirectoryThatCannotBeMadeLeavesTheEarlierOccelmnt) {
    with_asteroids({30, 30});
    std::ofstream(occelmnt("occelmnt"), std::ios::binary) << "earlier run\r\n";
    std::ofstream(scratch.path() / "a-file", std::ios::binary) << "x";
    platform::Files files(tree.path());
    EXPECT_THROW(run_search_jobs(files, run(1, 2, "   "), 2, scratch.path() / "a-file" / "tmp"), platform::FatalError);
    EXPECT_EQ(read_file(occelmnt("occelmnt")), "earlier run\r\n");
}

// A part says which run wrote it, in its last line: a merge can tell it from the part of
// another run (another period, range, number of parts, extension or elements).
TEST_F(SearchJobsTest, APartEndsWithTheLineOfItsRun) {
    with_asteroids({30, 30, 30, 30});
    platform::Files files(tree.path());
    const SearchRun one = run(1, 4, "prt");
    const auto last_line = [&](const SearchRun& r, const SearchShard& shard) {
        run_search_jobs(files, r, 2, scratch.path(), {}, &shard);
        const std::string text = read_file(occelmnt("occelmnt.prt-part" + std::to_string(shard.part) + "of" +
                                                    std::to_string(shard.parts)));
        const size_t at = text.rfind("\r\n", text.size() - 3);
        return text.substr(at == std::string::npos ? 0 : at + 2);
    };
    const std::string line = last_line(one, {2, 2});
    EXPECT_EQ(line, part_run_line(one, {2, 2}, elements_digest(files, one)) + "\r\n");
    EXPECT_EQ(line.rfind("#zelmar3 part 2 of 2; period JD 2451530.5 to 2451590.5; records 1 to 4; diameter 24 km; "
                         "one-off star no; Delta T 0 h; extension \"prt\"; elements ",
                         0),
              0u)
        << line;
    SearchRun later = one;
    later.start_jd += 365;
    SearchRun fewer = one;
    fewer.last_index = 3;
    for (const SearchRun& other : {later, fewer}) EXPECT_NE(last_line(other, {2, 2}), line);
    EXPECT_EQ(last_line(one, {2, 3}).rfind("#zelmar3 part 2 of 3; period", 0), 0u);  // the count of parts
    // The same run over elements changed since: another digest.
    const std::string before = elements_digest(files, one);
    elements::AsteroidRecord r = elements::read_record(files, 3);
    r.name = elements::fit_field("Renamed", 15);
    EXPECT_FALSE(elements::write_record(files, 3, r));
    EXPECT_NE(elements_digest(files, one), before);
}

TEST_F(SearchJobsTest, AWriteTheTrapSkippedStopsTheRunAndIsKeptInItsSummary) {
    // The part's file is one no write reaches (a full disk); the trap armed skips every failure.
    with_asteroids({30, 30});
    platform::Files files(tree.path());
    const SearchShard shard{1, 1};
    const std::string part = occelmnt_part_path("prt", shard);
    ASSERT_TRUE(files.redirect(part, "/dev/full"));
    const platform::TrapGuard skip(files, platform::skipping_trap());
    const JobsSummary summary = run_search_jobs(files, run(1, 2, "prt"), 1, scratch.path(), {}, &shard);
    EXPECT_EQ(summary.write_failure.code(), platform::err::kDiskFull);
    EXPECT_EQ(summary.write_failure.dos_path(), part);
}

TEST_F(SearchJobsTest, ARecordThatDescribesNoOrbitIsNamedAndTheRunGoesOn) {
    with_asteroids({30, 30, 30});
    platform::Files files(tree.path());
    with_orbit(files, 2, "1e19");

    std::vector<AsteroidOutcome> outcomes;
    const JobsSummary summary = run_search_jobs(files, run(1, 3, "orb"), 2, scratch.path(),
                                                [&](const AsteroidOutcome& o, long, long) { outcomes.push_back(o); });
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[1].integration, ephemeris::IntegrationOutcome::damaged);
    EXPECT_EQ(outcomes[1].problem.message(),
              "record 2 of asteroid.dat: mean anomaly 1e19 is out of range: not searched");
    EXPECT_EQ(outcomes[2].problem.message(), "");
    EXPECT_EQ(summary.problems, 1);
    EXPECT_EQ(summary.reported, 3);
}

// Records 1 to last_index over a period.
SearchRun records_over(long last_index, double start_jd, double end_jd) {
    SearchRun run;
    run.first_index = 1;
    run.last_index = last_index;
    run.start_jd = start_jd;
    run.end_jd = end_jd;
    return run;
}

TEST(ScratchProblem, TheRoomNeededIsWhatTheJobsWriteForThePeriod) {
    SearchRun run = records_over(1100, 2451530.5, 2469820.5);  // 50 years, 1999 Dec 18 to 2050 Jan 14
    // What one job of that run wrote at most, measured: asteroid.tmp, asteroid.pos, and the
    // job's OCCELMNT for 6 Hebe (176 events); and a directory each for the run and the job.
    const std::uintmax_t block = 4096;
    const std::uintmax_t measured = platform::bytes_on_disk(128, block) + platform::bytes_on_disk(289298, block) +
                                    platform::bytes_on_disk(68773, block) + 2 * block;
    const std::uintmax_t one = scratch_bytes_needed(run, 1, block);
    EXPECT_GE(one, measured);
    EXPECT_LE(one, 4 * measured);  // a minimum, not a guess far above it
    EXPECT_EQ(scratch_bytes_needed(run, 15, block) - block, 15 * (one - block));
    // No more jobs than asteroids in the range; a shorter period needs less.
    run.last_index = 3;
    EXPECT_EQ(scratch_bytes_needed(run, 15, block), scratch_bytes_needed(run, 3, block));
    run.end_jd = run.start_jd + 60;
    EXPECT_LT(scratch_bytes_needed(run, 1, block), one / 10);
}

TEST(ScratchProblem, SaysWhatIsWrongWithTheDirectory) {
    const SearchRun run = records_over(8, 2459930.5, 2460320.5);
    const std::uintmax_t needed = scratch_bytes_needed(run, 8, 4096);
    const std::string need = std::to_string((needed + 1023) / 1024) + " KB";
    const struct { platform::DirectoryRoom room; std::string problem; } cases[] = {
        {{0, needed, 4096}, ""},
        {{0, 1u << 30, 4096}, ""},
        {{0, needed - 1, 4096}, "the scratch directory /scratch has " + std::to_string((needed - 1) / 1024) +
                                    " KB free; the search's scratch files need " + need},
        {{0, 0, 4096}, "the scratch directory /scratch has 0 KB free; the search's scratch files need " + need},
        {{platform::err::kPermissionDenied, 0, 0}, "the scratch directory /scratch may not be written (permission denied)"},
        {{platform::err::kPathNotFound, 0, 0}, "the scratch directory /scratch does not exist"},
        {{platform::err::kPathAccess, 0, 0}, "the scratch directory /scratch is not a directory"},
        {{platform::err::kDeviceIo, 0, 0}, "the scratch directory /scratch cannot be used: error 57 (" +
                                               platform::error_meaning(57) + ")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scratch_problem(c.room, "/scratch", run, 8), c.problem) << c.room.free_bytes << " " << c.room.error_code;
}

}  // namespace
}  // namespace zelmar::search
