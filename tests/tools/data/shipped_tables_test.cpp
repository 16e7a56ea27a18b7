// zelmar3-data finds its shipped tables from its own place: installed (BINDIR/../share/zelmar3)
// or in a build folder (data/ beside the binary), never from the machine it was built on.
#include <gtest/gtest.h>

#include <fstream>

#include "data/shipped_tables.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::data {
namespace {

namespace fs = std::filesystem;

TEST(ShippedTables, AreFoundFromTheProgramsOwnFolder) {
    struct Case {
        const char* what;
        std::vector<const char*> folders;  // made under the scratch folder
        const char* program;
        const char* expected;
    };
    const Case cases[] = {
        {"installed", {"usr/bin", "usr/share/zelmar3"}, "usr/bin/zelmar3-data", "usr/share/zelmar3"},
        {"a build folder", {"build/release/data"}, "build/release/zelmar3-data", "build/release/data"},
        {"installed wins over a data/ beside it", {"opt/z/bin/data", "opt/z/share/zelmar3"}, "opt/z/bin/zelmar3-data",
         "opt/z/share/zelmar3"},
        // Nothing there: the installed place is named, so that the message says where it looked.
        {"neither", {"lone/bin"}, "lone/bin/zelmar3-data", "lone/share/zelmar3"},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        for (const char* folder : c.folders) fs::create_directories(dir.path() / folder);
        EXPECT_EQ(shipped_tables_dir(dir.path() / c.program), dir.path() / c.expected) << c.what;
    }
}

TEST(ShippedTables, TheBuiltProgramCopiesTheTablesOfItsBuildFolder) {
    // The build folder's data/ is the checkout's: the program's Delta T is the shipped one.
    test_support::TempDir dir;
    const auto run = test_support::run_binary(ZELMAR3_DATA_BINARY, {"--root", dir.path().string(), "--only", "deltat"});
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream copied(dir.path() / "deltat.dat", std::ios::binary), shipped(ZELMAR_SOURCE_DIR "/data/deltat.dat", std::ios::binary);
    const std::string a(std::istreambuf_iterator<char>(copied), {}), b(std::istreambuf_iterator<char>(shipped), {});
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(run.output.find(fs::path(ZELMAR3_DATA_BINARY).parent_path().string() + "/data/deltat.dat"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace zelmar::data
