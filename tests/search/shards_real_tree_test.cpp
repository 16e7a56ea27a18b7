// A search spread over several runs with GNU parallel, on the real data tree
// (ZELMAR_REAL_TREE): the merged parts are byte for byte the file of one run.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <regex>

#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"

namespace zelmar::search {
namespace {

namespace fs = std::filesystem;
using test_support::run_binary;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const kParallel = "/usr/bin/parallel";

TEST(ShardsRealTree, FourPartsThroughGnuParallelMergeIntoTheFileOfOneRun) {
    std::string why_not;
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) GTEST_SKIP() << why_not;
    if (!fs::exists(kParallel)) GTEST_SKIP() << "GNU parallel is not installed (apt-get install parallel)";
    const test_support::RealTreeView view(tree);
    const std::string root = view.root().string();
    const std::vector<std::string> search = {"--root", root, "search", "--from", "2023-01-01", "--to", "2023-03-31",
                                             "--asteroids", "1-40", "--min-diameter", "0", "--ext", ""};

    const auto one = run_binary(ZELMAR3_BINARY, search);
    ASSERT_EQ(one.status, 0) << one.output;
    const std::string one_run = read_file(view.root() / "asteroid" / "occelmnt");
    ASSERT_FALSE(one_run.empty());

    // As the README shows it, with the local machine (":") as the one host of four slots.
    // --quote passes each word as it is (the blank extension too), {} still replaced.
    std::vector<std::string> args = {"--will-cite", "--quote", "--sshlogin", "4/:", "--halt", "now,fail=1", ZELMAR3_BINARY};
    args.insert(args.end(), search.begin(), search.end());
    args.insert(args.end(), {"--shard", "{}/4", ":::", "1", "2", "3", "4"});
    const auto shards = run_binary(kParallel, args);
    ASSERT_EQ(shards.status, 0) << shards.output;
    for (int k = 1; k <= 4; ++k) {
        const fs::path part = view.root() / "asteroid" / ("occelmnt-part" + std::to_string(k) + "of4");
        ASSERT_TRUE(fs::exists(part)) << part << "\n" << shards.output;
    }
    // Every asteroid in exactly one part.
    const std::regex summary(R"((\d+) events? from (\d+) of (\d+) asteroids)");
    long asteroids = 0, parts = 0;
    for (std::sregex_iterator m(shards.output.begin(), shards.output.end(), summary), end; m != end; ++m) {
        asteroids += std::stol((*m)[3]);
        ++parts;
        std::cout << "[ measured ] shard: " << m->str() << "\n";
    }
    EXPECT_EQ(parts, 4) << shards.output;
    EXPECT_EQ(asteroids, 40) << shards.output;

    fs::remove(view.root() / "asteroid" / "occelmnt");
    const auto merge = run_binary(ZELMAR3_BINARY, {"--root", root, "merge", "--ext", "",
                                                   root + "/asteroid/occelmnt-part3of4", root + "/asteroid/occelmnt-part1of4",
                                                   root + "/asteroid/occelmnt-part4of4", root + "/asteroid/occelmnt-part2of4"});
    ASSERT_EQ(merge.status, 0) << merge.output;
    EXPECT_NE(merge.output.find(" of 4 parts written to "), std::string::npos) << merge.output;
    EXPECT_EQ(read_file(view.root() / "asteroid" / "occelmnt"), one_run);
}

}  // namespace
}  // namespace zelmar::search
