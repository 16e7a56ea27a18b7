// The arguments of `zelmar3 correct`.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/correct_command.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::cli {
namespace {

TEST(CorrectCommandArguments, WhatIsMissingOrWrongIsNamed) {
    // An empty --ext counts as given: the cases that use it get past "needs --ext" and fail on a
    // later argument.
    const struct { std::vector<std::string> args; const char* error; } cases[] = {
        {{"--asteroid", "4", "--astrometry", "obs.txt"}, "the correction needs --ext"},
        {{"--ext", "abc", "--astrometry", "obs.txt"}, "the correction needs --asteroid"},
        {{"--ext", "abc", "--asteroid", "4"}, "the correction needs --astrometry"},
        {{"--ext", "abcd", "--asteroid", "4", "--astrometry", "f"}, "--ext abcd: an extension is up to 3"},
        {{"--ext", "", "--asteroid", "x4", "--astrometry", "f"}, "--asteroid x4: an asteroid number, 1 or more"},
        {{"--ext", "", "--asteroid", "4", "--astrometry", "f", "--observatory", "1000"}, "--observatory 1000: a code"},
        {{"--ext", "", "--asteroid", "4", "--astrometry", "f", "--frobnicate"}, "unknown argument --frobnicate"},
        {{"--ext", "", "--asteroid", "4", "--astrometry"}, "--astrometry needs a value"},
    };
    for (const auto& c : cases) {
        const ParsedCorrectCommand parsed = parse_correct_command(c.args);
        // Only the start of the message is compared. An empty expected text would match any
        // message, which is why the accepted arguments are checked for equality below.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    }
    const ParsedCorrectCommand ok = parse_correct_command(
        {"--ext", "", "--asteroid", "433", "--astrometry", "obs.txt", "--star", "0", "--json", "--apply"});
    EXPECT_EQ(ok.error, "");
    // The extension is padded with blanks to its full width of three, so an empty one becomes
    // three blanks.
    EXPECT_EQ(ok.options.extension, "   ");
    EXPECT_EQ(ok.options.asteroid_number, 433);
    // Zero is accepted as a star number, whereas asteroid numbers start at 1.
    EXPECT_EQ(ok.options.star_number, 0);
    EXPECT_TRUE(ok.options.json && ok.options.apply);
}

TEST(CorrectCommand, FilesThatCannotBeReadEndWithStatusTwo) {
    test_support::TempDir dir;
    std::ostringstream out, err;
    // The root is an empty directory, without even a planets folder, and yet the astrometry file
    // is what the message names: an absent Earth series is not reported here.
    EXPECT_EQ(run_correct_command(dir.path().string(), {"--ext", "abc", "--asteroid", "4", "--astrometry", "/nonexistent/obs.txt"},
                                  out, err),
              2);
    EXPECT_NE(err.str().find("cannot read /nonexistent/obs.txt: Path not found"), std::string::npos) << err.str();
    // The arguments are incomplete, so the status is 2 without a root too. The err stream still
    // holds the first run's text, so only the status is checked.
    EXPECT_EQ(run_correct_command(std::nullopt, {"--ext", "abc"}, out, err), 2);
}

TEST(CorrectCommand, ADamagedEarthSeriesEndsWithStatusTwoNamingIt) {
    test_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "planets");
    // The temporary stream creates the file with no bytes in it and closes it at the end of the
    // statement, before the command runs.
    std::ofstream(dir.path() / "planets" / "earth.dat", std::ios::binary) << "";
    std::ostringstream out, err;
    EXPECT_EQ(run_correct_command(dir.path().string(), {"--ext", "abc", "--asteroid", "4", "--astrometry", "/nonexistent/obs.txt"},
                                  out, err),
              2);
    // The astrometry file does not exist here either, but the message is about the Earth series
    // alone, so that series is checked first. Unlike an absent file, an empty one ends the
    // command.
    EXPECT_EQ(err.str(), "zelmar3 correct: the file " + (dir.path() / "planets" / "earth.dat").string() + " is damaged: it is empty\n");
}

}  // namespace
}  // namespace zelmar::cli
