/*
 * Checks how DOS-style paths are split into the names below the zelmar directory, how those names
 * are matched against a real directory tree, and where the root of that tree comes from. Splitting
 * is tested on text alone, mapping on files made in a temporary directory. The root test changes
 * the environment of the process, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/zelmar_root.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

TEST(DosPath, SplitsBelowTheZelmarDirectory) {
    // A drive letter and the leading directory are dropped, the latter in either case. The names
    // left keep their spelling, so PPM00.DAT stays in capitals here.
    const struct { const char* dos; std::vector<std::string> parts; } cases[] = {
        {"\\zelmar\\asteroid\\asteroid.dat", {"asteroid", "asteroid.dat"}},
        {"\\ZELMAR\\starcats\\PPM00.DAT", {"starcats", "PPM00.DAT"}},
        {"c:\\zelmar\\deltat.dat", {"deltat.dat"}},
        {"/zelmar/planets/earth.dat", {"planets", "earth.dat"}},
        {"asteroid\\occelmnt.abc", {"asteroid", "occelmnt.abc"}},
    };
    for (const auto& c : cases) {
        auto parts = split_dos_path(c.dos);
        ASSERT_TRUE(parts) << c.dos;
        EXPECT_EQ(*parts, c.parts) << c.dos;
    }
}

TEST(DosPath, RefusesPathsThatLeaveTheTree) {
    for (const char* bad : {"\\zelmar\\..\\etc\\passwd", "\\zelmar\\asteroid\\\\x", "", "\\zelmar\\", "a\\.\\b"})
        EXPECT_FALSE(split_dos_path(bad)) << bad;
}

TEST(DosPath, MatchesExistingNamesIgnoringCaseAndCreatesNewOnesInLowerCase) {
    test_support::TempDir root;
    std::filesystem::create_directories(root.path() / "Asteroid");
    std::ofstream(root.path() / "Asteroid" / "ASTEROID.DAT") << "x";
    EXPECT_EQ(*map_dos_path(root.path(), "\\zelmar\\asteroid\\asteroid.dat"),
              root.path() / "Asteroid" / "ASTEROID.DAT");
    // The existing directory keeps its spelling on disk, while the file that is not there yet gets
    // a lower-case name.
    EXPECT_EQ(*map_dos_path(root.path(), "\\zelmar\\ASTEROID\\OCCELMNT.ABC"),
              root.path() / "Asteroid" / "occelmnt.abc");
    EXPECT_EQ(*map_dos_path(root.path(), "\\zelmar\\NEW\\FILE.TXT"), root.path() / "new" / "file.txt");
}

TEST(ZelmarRoot, OptionThenEnvironment) {
    EXPECT_EQ(resolve_zelmar_root(std::string("/tmp/x")), std::filesystem::path("/tmp/x"));
    setenv("ZELMAR_ROOT", "/tmp/from-env", 1);
    EXPECT_EQ(resolve_zelmar_root(std::nullopt), std::filesystem::path("/tmp/from-env"));
    unsetenv("ZELMAR_ROOT");
    // ZELMAR_ROOT is gone by now, so the answer can come from this variable, which gets zelmar
    // appended.
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(resolve_zelmar_root(std::nullopt), std::filesystem::path("/tmp/xdg/zelmar"));
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace zelmar::platform
