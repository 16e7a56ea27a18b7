// The asteroid search on the real data tree (ZELMAR_REAL_TREE) against what the program wrote
// before its search was made faster: the OCCELMNT of a year's batch search with several job
// counts, and every screen of two key-scripted runs of F2 (one to its end, one stopped by a
// zone file the tree lacks, which leaves the search's screen up at a wait) with the files they
// wrote. The reference, tests/search/search_reference.txt, holds the size and a 64-bit
// FNV-1a hash of each of those files and of the tree they were made on; it is made by
// tools/make-search-reference.sh, which runs these same cases in record mode with the program
// of the commit before the change, built as the tests' program is (the debug build, which
// rounds a few last digits unlike the optimised one). On another tree the outputs cannot be
// compared: skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"

namespace zelmar::search {
namespace {

namespace fs = std::filesystem;
using test_support::RealTreeView;
using test_support::run_binary;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Size and hash of a file, as the reference writes them.
std::string fingerprint(const std::string& bytes) {
    std::ostringstream s;
    s << bytes.size() << " " << std::hex << fnv1a(bytes);
    return s.str();
}

// The files of the tree the search reads, by name, sizes and contents.
std::string tree_fingerprint(const fs::path& tree) {
    std::map<std::string, fs::path> files;
    for (const char* dir : {"asteroid", "starcats", "planets"})
        for (const auto& entry : fs::directory_iterator(tree / dir)) {
            const std::string name = std::string(dir) + "/" + entry.path().filename().string();
            if (name == "asteroid/asteroid.dat" || std::string(dir) != "asteroid") files[name] = entry.path();
        }
    files["deltat.dat"] = tree / "deltat.dat";
    std::uint64_t h = 14695981039346656037ull;
    std::uintmax_t size = 0;
    for (const auto& [name, path] : files) {
        const std::string bytes = read_file(path);
        h = fnv1a(bytes, fnv1a(name + "\n", h));
        size += bytes.size();
    }
    std::ostringstream s;
    s << size << " " << std::hex << h;
    return s.str();
}

// The reference: one line a file, "name size hash"; "#" starts a comment.
struct Reference {
    std::map<std::string, std::string> entries;
    bool recording = false;  // ZELMAR_RECORD_REFERENCE: write what is found instead
    std::string binary = ZELMAR3_BINARY;

    static fs::path path() { return fs::path(ZELMAR_SOURCE_DIR) / "tests" / "search" / "search_reference.txt"; }

    Reference() {
        const char* record = std::getenv("ZELMAR_RECORD_REFERENCE");
        recording = record && *record;
        if (const char* b = std::getenv("ZELMAR_REFERENCE_BINARY"); recording && b && *b) binary = b;
        std::ifstream in(path());
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const size_t blank = line.find(' ');
            entries[line.substr(0, blank)] = line.substr(blank + 1);
        }
    }

    // Compares (or records) the fingerprint of a file's bytes.
    void check(const std::string& name, const std::string& bytes) {
        if (recording) {
            entries[name] = fingerprint(bytes);
            return;
        }
        ASSERT_TRUE(entries.count(name)) << name << " is not in " << path();
        EXPECT_EQ(fingerprint(bytes), entries[name]) << name << " differs from the output of the program before";
    }

    // In record mode, the entries of the cases whose names begin with prefix go to the file.
    void save(const std::string& prefix) const {
        if (!recording) return;
        Reference old;
        std::map<std::string, std::string> all = old.entries;
        for (auto it = all.begin(); it != all.end();)
            it = it->first.rfind(prefix, 0) == 0 || it->first == "tree" ? all.erase(it) : std::next(it);
        for (const auto& [name, value] : entries)
            if (name.rfind(prefix, 0) == 0 || name == "tree") all[name] = value;
        std::ofstream out(path(), std::ios::binary);
        out << "# Outputs of the asteroid search before it was made faster: \"name size fnv1a-64\" of each\n"
               "# file, made by tools/make-search-reference.sh. \"tree\" is the real tree they were made on.\n";
        for (const auto& [name, value] : all) out << name << " " << value << "\n";
    }
};

#define REAL_TREE_WITH_REFERENCE(tree, reference)                                                         \
    std::string why_not;                                                                                  \
    const fs::path tree = test_support::real_tree(why_not);                                               \
    if (tree.empty()) GTEST_SKIP() << why_not;                                                            \
    Reference reference;                                                                                  \
    if (reference.recording) reference.entries["tree"] = tree_fingerprint(tree);                          \
    else if (reference.entries["tree"] != tree_fingerprint(tree))                                         \
        GTEST_SKIP() << "the reference was made on another tree (" << reference.entries["tree"] << ", this one " \
                     << tree_fingerprint(tree) << "): run tools/make-search-reference.sh"

TEST(SearchReference, AYearOfFortyAsteroidsWritesTheSameFileWithEveryJobCount) {
    REAL_TREE_WITH_REFERENCE(tree, reference);
    const RealTreeView view(tree);
    for (const char* jobs : {"1", "3", "8"}) {
        const auto run = run_binary(reference.binary, {"--root", view.root().string(), "search", "--from", "2023-01-01",
                                                       "--to", "2023-12-31", "--asteroids", "1-40", "--min-diameter",
                                                       "0", "--ext", "", "--jobs", jobs});
        ASSERT_EQ(run.status, 0) << run.output;
        reference.check("batch-1-40/occelmnt", read_file(view.root() / "asteroid" / "occelmnt"));
        if (reference.recording) break;  // the program before wrote the same file for every count
    }
    reference.save("batch-");
}

// F2 over 2023 for the asteroids of records 1 to 25 of at least 24 km; a script whose range
// key is held for 0.6 s of the virtual clock.
const char* const kF2Keys =
    "{F1}2023{ENTER}1{ENTER}1{ENTER}2023{ENTER}12{ENTER}31{ENTER}s1{ENTER}>{HOLD 0.6}"
    "{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}d0{ENTER}{F2}x";

void check_f2_run(Reference& reference, const std::string& name, const fs::path& tree,
                  const std::vector<std::string>& leave_out) {
    const RealTreeView view(tree, leave_out);
    const test_support::TempDir screens;
    const auto run = run_binary(reference.binary, {"--root", view.root().string(), "--keys", kF2Keys, "--screens-out",
                                                   screens.path().string()});
    ASSERT_EQ(run.status, 0) << run.output;
    long count = 0;
    for (const auto& entry : fs::directory_iterator(screens.path())) {
        reference.check(name + "/" + entry.path().filename().string(), read_file(entry.path()));
        ++count;
    }
    reference.check(name + "/screens", std::to_string(count));
    for (const char* file : {"occelmnt", "asteroid.pos", "asteroid.tmp"})
        reference.check(name + "/" + file, read_file(view.root() / "asteroid" / file));
}

TEST(SearchReference, TheScreensOfF2AtEveryWaitAndItsFiles) {
    REAL_TREE_WITH_REFERENCE(tree, reference);
    check_f2_run(reference, "f2-year", tree, {});
    // Without ppm7-20.dat the run stops on Ceres' last days with the search's screen up: its
    // running texts show the last record read and the last star in the window.
    check_f2_run(reference, "f2-stop", tree, {"starcats/ppm7-20.dat"});
    reference.save("f2-");
}

}  // namespace
}  // namespace zelmar::search
