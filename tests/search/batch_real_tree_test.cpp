// The batch search on the real data tree (ZELMAR_REAL_TREE): a year of the first large
// asteroids against the whole catalogue, through the program itself. Skipped without the tree.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>

#include "events/occelmnt.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"

namespace zelmar::search {
namespace {

namespace fs = std::filesystem;
using test_support::RealTreeView;
using test_support::run_binary;

// Binary mode keeps the CR LF line ends, so comparisons are byte for byte. A file that cannot be
// opened comes back as an empty string, just like an empty file.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> batch_args(const fs::path& root, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--root", root.string(), "search", "--from", "2023-01-01", "--to", "2023-12-31"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and so has
// to expand in the test body itself. It also declares why_not there, so a test can use it once per
// scope.
#define REAL_TREE(tree)                                         \
    std::string why_not;                                        \
    const fs::path tree = test_support::real_tree(why_not);     \
    if (tree.empty()) GTEST_SKIP() << why_not

TEST(BatchSearchRealTree, AYearOfTheFirstFourAsteroidsFindsEventsThatReadBackTheSameWithFourJobs) {
    REAL_TREE(tree);
    const RealTreeView view(tree);
    const fs::path file = view.root() / "asteroid" / "occelmnt";
    const auto single = run_binary(ZELMAR3_BINARY, batch_args(view.root(), {"--asteroids", "1-4", "--ext", ""}));
    ASSERT_EQ(single.status, 0) << single.output;
    EXPECT_NE(single.output.find("[4/4] 4 Vesta"), std::string::npos) << single.output;
    // Held in memory because the run with four jobs below writes to the same path.
    const std::string one_job = read_file(file);

    // Every record reads back whole, for one of the four, inside the period, and passes within
    // 1.3 Earth radii of the centre.
    platform::TextInput input(one_job);
    events::OccelmntReader reader(std::move(input));
    events::EventRecord e;
    std::map<std::string, int> per_asteroid;
    events::OccelmntReader::Result r;
    // r outlives the loop: anything but an event ends the reading, and the check after it tells a
    // proper end of file from a record that did not parse.
    while ((r = reader.next(e)) == events::OccelmntReader::Result::event) {
        ++per_asteroid[e.object_text];
        EXPECT_FALSE(e.is_planet);
        EXPECT_GE(e.t0_hours, 0);
        EXPECT_LT(e.t0_hours, 24);
        const events::EventDate date = events::parse_event_date(e.date_text);
        // The period searched is wider than the dates asked for, so events of the neighbouring
        // December and January are accepted too.
        EXPECT_TRUE(date.year == 2023 || (date.year == 2022 && date.month == 12) || (date.year == 2024 && date.month == 1))
            << e.date_text;
        // Distance of the shadow's straight path from the origin: the cross product of position
        // and hourly motion, divided by the speed. For x0 = 1, y0 = 0, dx = 0, dy = 2 it is |1*2 -
        // 0*0| / 2 = 1, wherever on the path the given point lies.
        const double miss = std::fabs(e.x0 * e.dy_per_hour - e.y0 * e.dx_per_hour) /
                            std::hypot(e.dx_per_hour, e.dy_per_hour);
        EXPECT_LT(miss, 1.3 + 0.005) << e.object_text << " " << e.date_text << " " << e.star_name;
        EXPECT_EQ(e.elements_text.size(), 104u);
    }
    EXPECT_EQ(r, events::OccelmntReader::Result::end);
    long events = 0;
    for (const auto& [object, n] : per_asteroid) {
        EXPECT_TRUE(object == "1 Ceres" || object == "2 Pallas" || object == "3 Juno" || object == "4 Vesta") << object;
        std::cout << "[ measured ] " << object << ": " << n << " events in the year\n";
        events += n;
    }
    // Without at least one event the checks in the loop would have passed on nothing.
    EXPECT_GT(events, 0);
    EXPECT_NE(single.output.find(std::to_string(events) + " events from 4 of 4 asteroids"), std::string::npos)
        << single.output;

    const auto parallel = run_binary(ZELMAR3_BINARY, batch_args(view.root(), {"--asteroids", "1-4", "--ext", "", "--jobs", "4"}));
    ASSERT_EQ(parallel.status, 0) << parallel.output;
    EXPECT_EQ(read_file(file), one_job);
}

TEST(BatchSearchRealTree, WritesWhatF2WritesForTheSameSettings) {
    REAL_TREE(tree);
    // Asteroids 2 to 7 of 250 km or more (Pallas and Vesta), blank extension: the file made
    // afresh. Both start from an earlier file.
    const RealTreeView by_keys(tree), by_batch(tree);
    // Both trees start from identical contents, so the two results can differ only by what the
    // runs do.
    for (const auto* view : {&by_keys, &by_batch})
        std::ofstream(view->root() / "asteroid" / "occelmnt", std::ios::binary) << "an earlier run\r\n";

    auto press = [](const std::string& key) {
        std::string keys = key;
        for (int i = 0; i < 7; ++i) keys += "{WAIT}";
        return keys;
    };
    std::string keys = "{F1}2023{ENTER}1{ENTER}1{ENTER}2023{ENTER}12{ENTER}31{ENTER}s2{ENTER}";
    // Five steps from asteroid 2 reach 7, the range the batch run is given as 2-7; the menu check
    // on Iris confirms it.
    for (int i = 0; i < 5; ++i) keys += press(">");
    keys += "d250{ENTER}{F2}";
    const fs::path screen = by_keys.root() / "screen.txt";
    const auto f2 = run_binary(ZELMAR3_BINARY, {"--root", by_keys.root().string(), "--keys", keys, "--screen-out", screen.string()});
    ASSERT_EQ(f2.status, 0) << f2.output;
    // The menu the search came back to shows the settings the keys made.
    const std::string menu = read_file(screen);
    // The year typed above shows here widened by 15 days before and 11 after. These are ASSERTs
    // because comparing the files means nothing unless the keys made the intended settings.
    ASSERT_NE(menu.find("2022 Dec 17  to  2024 Jan 11"), std::string::npos) << menu;
    ASSERT_NE(menu.find("2    Pallas"), std::string::npos) << menu;
    ASSERT_NE(menu.find("7    Iris"), std::string::npos) << menu;
    ASSERT_NE(menu.find("Diameter >250 km"), std::string::npos) << menu;

    const auto batch = run_binary(ZELMAR3_BINARY, batch_args(by_batch.root(), {"--asteroids", "2-7", "--min-diameter", "250",
                                                                               "--ext", "", "--jobs", "2"}));
    ASSERT_EQ(batch.status, 0) << batch.output;
    // The total counts the asteroids that pass the diameter limit, not the six in the range.
    EXPECT_NE(batch.output.find("from 2 of 2 asteroids"), std::string::npos) << batch.output;
    const std::string written = read_file(by_batch.root() / "asteroid" / "occelmnt");
    // Two missing or empty files would compare equal, so the content is checked first.
    EXPECT_GT(written.size(), 0u);
    EXPECT_EQ(written, read_file(by_keys.root() / "asteroid" / "occelmnt"));
}

TEST(BatchSearchRealTree, AZoneFileThatCannotBeReadStopsTheRunAsF2Does) {
    REAL_TREE(tree);
    // The bright-star supplement is read on every day of every asteroid.
    const RealTreeView view(tree, {"starcats/ppm400.dat"});
    const auto r = run_binary(ZELMAR3_BINARY, batch_args(view.root(), {"--asteroids", "1-3", "--ext", "cut", "--jobs", "2"}));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("[1/3] 1 Ceres"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ppm400.dat"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the run stopped"), std::string::npos) << r.output;
    // Even with two jobs, no line for the second asteroid may follow the failure of the first.
    EXPECT_EQ(r.output.find("[2/3]"), std::string::npos) << r.output;
    EXPECT_EQ(read_file(view.root() / "asteroid" / "occelmnt.cut"), "");
}

}  // namespace
}  // namespace zelmar::search
