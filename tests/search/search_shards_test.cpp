#include "search/search_shards.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <functional>
#include <numeric>

#include "events/occelmnt.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::search {
namespace {

namespace fs = std::filesystem;

TEST(SearchShard, PartsAreWrittenKOverN) {
    // Both ends of the range are here: the part may equal the count, and 10000 is the highest
    // count accepted, as 1/10001 below is refused.
    const struct { const char* text; int k, n; } good[] = {{"1/1", 1, 1}, {"3/8", 3, 8}, {"8/8", 8, 8}, {"1/10000", 1, 10000}};
    for (const auto& c : good) {
        const auto s = parse_shard(c.text);
        ASSERT_TRUE(s) << c.text;
        EXPECT_EQ(s->part, c.k) << c.text;
        EXPECT_EQ(s->parts, c.n) << c.text;
    }
    // The whole text must be the two numbers and one slash: a sign, a leading blank, a trailing
    // letter or a decimal point spoils it, and parts count from 1.
    for (const char* bad : {"", "3", "0/4", "5/4", "1/10001", "-1/4", "1/-4", "a/4", "1/4x", "1//4", " 1/4", "2.5/4"})
        EXPECT_FALSE(parse_shard(bad)) << bad;
}

TEST(SearchShard, ThePartFilesNameTheirPlace) {
    EXPECT_EQ(occelmnt_part_path("abc", {3, 8}), "\\zelmar\\asteroid\\occelmnt.abc-part3of8");
    // A blank extension leaves out the dot too, so the part suffix follows the bare name.
    EXPECT_EQ(occelmnt_part_path("   ", {1, 2}), "\\zelmar\\asteroid\\occelmnt-part1of2");
    // Two-digit numbers show that each is read to its end, not as one digit.
    const auto p = part_of_file_name("occelmnt.abc-part12of16");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->part, 12);
    EXPECT_EQ(p->parts, 16);
    for (const char* bad : {"occelmnt.abc", "occelmnt-part3", "occelmnt-part9of8", "occelmnt-partxof8", "occelmnt-part3of8.gz"})
        EXPECT_FALSE(part_of_file_name(bad)) << bad;
}

TEST(SearchShard, PartsAreConsecutiveAndBalanceTheWorkNotTheCount) {
    // Ten records; the first three each cost as much as the seven others together.
    std::vector<long> records(10);
    std::iota(records.begin(), records.end(), 11);
    const std::vector<double> work = {7, 7, 7, 1, 1, 1, 1, 1, 1, 1};
    // The work adds up to 28, so a half is 14: records 11 and 12 reach it with 7 + 7, and the
    // other eight make 7 + 7 × 1 = 14.
    const std::vector<std::vector<long>> want = {{11, 12}, {13, 14, 15, 16, 17, 18, 19, 20}};
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(shard_records(records, work, {k, 2}), want[static_cast<size_t>(k - 1)]) << k;

    // Every record in exactly one part, in order, for any number of parts.
    for (int n : {1, 2, 3, 7, 10, 13}) {
        // Joining the parts and comparing with the input catches a lost, repeated or misplaced
        // record at once. With 13 parts for 10 records some parts must be empty, which is allowed.
        std::vector<long> together;
        for (int k = 1; k <= n; ++k) {
            const auto part = shard_records(records, work, {k, n});
            together.insert(together.end(), part.begin(), part.end());
        }
        EXPECT_EQ(together, records) << n;
    }
    // Equal work: equal counts.
    const std::vector<double> flat(10, 3.0);
    // The total is 30, so each fifth is 6, or two records of 3.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(shard_records(records, flat, {k, 5}).size(), 2u) << k;
}

TEST(SearchShard, WorkGrowsWithTheIntegrationFromTheEpoch) {
    SearchRun run;
    run.start_jd = 2461406.5;  // 2027 Jan
    run.end_jd = run.start_jd + 360;
    elements::AsteroidRecord r;
    r.equinox = elements::fit_field("2000", 8);
    r.eccentricity = elements::fit_field("0.1", 10);
    r.epoch_year = "2022";
    r.epoch_month = "8 ";
    r.epoch_day = elements::fit_field("9", 8);
    const double from_2022 = search_work(r, run);
    // Only the year changes, so the difference between the two results comes from the longer
    // integration alone.
    r.epoch_year = "2006";
    const double from_2006 = search_work(r, run);
    EXPECT_GT(from_2006, from_2022);
    // 16 years are 5844 days, or about 584 steps of 10 days.
    EXPECT_NEAR(from_2006 - from_2022, 16 * 365.25 / 10, 2);  // one step of 10 days a day of search
    // The 360 days of the search count by themselves, and the integration from the epoch comes on
    // top.
    EXPECT_GT(from_2022, 360);
    r.eccentricity = elements::fit_field("0.95", 10);  // not integrated: next to no work
    EXPECT_LT(search_work(r, run), 1);
}

// A small OCCELMNT text of `events` asteroid records, each marked by its date line.
std::string records_text(const std::string& tag, int events) {
    std::string text;
    for (int i = 0; i < events; ++i) {
        events::EventRecord e;
        e.date_text = " 2027 Jan " + std::to_string(i + 1) + " " + tag;
        e.object_text = "D6199 Eris";
        e.star_name = "PPM 123456";
        e.elements_text = std::string(104, ' ');
        for (const auto& line : event_lines(e)) text += line + "\r\n";
    }
    return text;
}

class MergeTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root.path() / "asteroid"); }
    // A part of a run over 2023 as its shard writes it: the records, then the line of the run
    // (left out for a part whose run did not finish).
    static SearchRun run_of(const std::string& extension, double start_jd = 2459945.5) {
        SearchRun r;
        r.start_jd = start_jd;
        r.end_jd = 2460315.5;
        r.first_index = 1;
        r.last_index = 1100;
        r.min_diameter_km = 24;
        r.occelmnt_extension = extension;
        r.delta_t_hours = 69.2f / 3600;
        return r;
    }
    std::string part(int k, int n, const std::string& text, const SearchRun& run = run_of("   "), bool finished = true,
                     const std::string& name = "occelmnt.abc") {
        const fs::path p = dir.path() / (name + "-part" + std::to_string(k) + "of" + std::to_string(n));
        std::ofstream(p, std::ios::binary) << text
                                           << (finished ? part_run_line(run, {k, n}, "0123456789abcdef") + "\r\n" : "");
        return p.string();
    }
    std::string read(const std::string& name) const {
        std::ifstream in(root.path() / "asteroid" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    test_support::TempDir root, dir;
    platform::Files files{root.path()};
};

TEST_F(MergeTest, PartsGoTogetherInTheOrderOfTheirNumbers) {
    const std::string a = records_text("a", 2), b = records_text("b", 0), c = records_text("c", 3);
    // Named out of order (as a shell's glob sorts part10 before part2), an empty part among them.
    const std::vector<std::string> parts = {part(3, 3, c), part(1, 3, a), part(2, 3, b)};
    MergedParts m = merge_occelmnt_parts(files, "   ", parts);
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.parts, 3);
    EXPECT_EQ(m.events, 5);
    EXPECT_EQ(read("occelmnt"), a + b + c);
    // A blank extension writes afresh; another adds to the file.
    m = merge_occelmnt_parts(files, "   ", parts);
    EXPECT_EQ(read("occelmnt"), a + b + c);
    std::ofstream(root.path() / "asteroid" / "occelmnt.abc", std::ios::binary) << records_text("old", 1);
    const SearchRun abc = run_of("abc");
    m = merge_occelmnt_parts(files, "abc", {part(3, 3, c, abc), part(1, 3, a, abc), part(2, 3, b, abc)});
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(read("occelmnt.abc"), records_text("old", 1) + a + b + c);
}

// A merge killed while it added the parts to an existing occelmnt.EXT left it ending inside a
// record. The parts are joined beside it and put in its place: killed at any moment, the file
// is the old one or the whole new one.
TEST_F(MergeTest, AMergeKilledPartWayLeavesTheFileWholeOldOrNew) {
    const SearchRun abc = run_of("abc");
    const std::string a = records_text("a", 10000), b = records_text("b", 10000);
    const std::vector<std::string> parts = {part(1, 2, a, abc), part(2, 2, b, abc)};
    const fs::path target = root.path() / "asteroid" / "occelmnt.abc";
    const std::string old = records_text("old", 3);
    int killed = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::ofstream(target, std::ios::binary) << old;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::Files own(root.path());
            ::_exit(merge_occelmnt_parts(own, "abc", parts).error.empty() ? 0 : 1);
        }
        // Killed as soon as anything of the merge's writing shows: the file growing, or the
        // scratch file beside it.
        const fs::path scratch = target.string() + "$";
        bool gone = false;
        for (;;) {
            std::error_code ec, scratch_ec;
            const auto size = fs::file_size(target, ec);
            const auto scratch_size = fs::file_size(scratch, scratch_ec);
            if ((!ec && size != old.size()) || (!scratch_ec && scratch_size > 0)) {
                ::kill(child, SIGKILL);
                break;
            }
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                gone = true;
                break;
            }
        }
        int status = 0;
        if (!gone) {
            ::waitpid(child, &status, 0);
            killed += WIFSIGNALED(status) ? 1 : 0;
        }
        const std::string left = read("occelmnt.abc");
        EXPECT_TRUE(left == old || left == old + a + b) << "attempt " << attempt << ": " << left.size() << " bytes of "
                                                        << old.size() << " or " << (old + a + b).size();
    }
    EXPECT_GT(killed, 0) << "every merge ended before it was killed";
    // The scratch file a kill left is no obstacle to the next merge.
    std::ofstream(target, std::ios::binary) << old;
    ASSERT_EQ(merge_occelmnt_parts(files, "abc", parts).error, "");
    EXPECT_EQ(read("occelmnt.abc"), old + a + b);
    EXPECT_FALSE(fs::exists(target.string() + "$"));
}

TEST_F(MergeTest, IncompleteOrMixedPartsWriteNothing) {
    const std::string whole = records_text("x", 2);
    const std::string cut = whole.substr(0, whole.size() - 20);             // inside the last line
    const std::string short_record = whole.substr(0, whole.find("RATE") - 1);  // lines 8 and 9 gone
    using Parts = std::function<std::vector<std::string>()>;
    const struct { Parts parts; const char* says; } cases[] = {
        {[&] { return std::vector{part(1, 3, whole), part(3, 3, whole)}; }, "part 2 of 3 is missing"},
        {[&] { return std::vector{part(1, 2, whole), part(1, 2, whole), part(2, 2, whole)}; }, "part 1 of 2 is given twice"},
        {[&] { return std::vector{part(1, 2, whole), part(2, 3, whole)}; }, "a part of 3, the others are parts of 2"},
        {[&] { return std::vector{part(1, 2, whole), part(2, 2, cut, run_of("   "), false)}; }, "its last record is cut short"},
        {[&] { return std::vector{part(1, 2, short_record, run_of("   "), false), part(2, 2, whole)}; },
         "its last record is cut short"},
        {[&] { return std::vector{(dir.path() / "occelmnt.abc").string()}; }, "not an OCCELMNT part"},
        {[&] { return std::vector{(dir.path() / "gone-part1of1").string()}; }, "cannot read"},
        // A directory by a part's name is no part (it was merged as an empty one).
        {[&] {
             fs::create_directories(dir.path() / "dir-part2of2");
             return std::vector{part(1, 2, whole), (dir.path() / "dir-part2of2").string()};
         },
         "cannot read"},
        {[&] { return std::vector<std::string>{}; }, "no parts given"},
        // A run stopped or killed between two records: whole records, but not the whole part.
        {[&] { return std::vector{part(1, 2, whole), part(2, 2, whole, run_of("   "), false)}; },
         "occelmnt.abc-part2of2: it does not end with the line of the run that wrote it, so its run did not finish: "
         "run part 2 of 2 again"},
        // The part 2 an earlier run left, beside the parts of a run whose shard 2 gave up.
        {[&] { return std::vector{part(1, 2, whole, run_of("   ", 2460310.5)), part(2, 2, whole)}; },
         "are parts of different runs (period JD 2459945.5 to 2460315.5, not period JD 2460310.5 to 2460315.5): run "
         "part 2 of 2 again, or the others"},
        {[&] { return std::vector{part(1, 2, whole, run_of("abc")), part(2, 2, whole, run_of("abc"))}; },
         "a part of a run with extension \"abc\", not the extension \"\" of --ext"},
        // A part renamed: its own line says which it is.
        {[&] {
             const std::string two = part(2, 2, whole);
             fs::rename(two, dir.path() / "renamed-part1of2");
             return std::vector{(dir.path() / "renamed-part1of2").string(), two + "x"};
         },
         "its last line says it is part 2 of 2"},
    };
    std::ofstream(dir.path() / "occelmnt.abc") << whole;
    for (const auto& c : cases) {
        const MergedParts m = merge_occelmnt_parts(files, "   ", c.parts());
        EXPECT_NE(m.error.find(c.says), std::string::npos) << m.error;
        EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "occelmnt")) << c.says;
    }
}

}  // namespace
}  // namespace zelmar::search
