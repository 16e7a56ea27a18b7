#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/canvas.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar {
namespace {

namespace fs = std::filesystem;

// Two events of a real search (asteroids 1-200 in 2026 Q1, planets 2020-2030): 177 Irma
// passing 0.2" from Madrid, and Saturn with its rings open 17 degrees.
const char* const kEvents =
    " 2026 Jan 21 \r\n177 Irma\r\n21h 54.932m UT\r\nPPM 170651  10.4  + 7 21 14.961+23 55 11.84\r\n"
    "13.2     69    6.5   1.617    -2.362      3.05\r\n  20.31   23.92   213.75  -19.82\r\n"
    " 21.9155    0.022    0.237  -5.953    0.560\r\n"
    "2000    59.982423320261 20      39.7818584346.8887591.381655730.234851542.772354462.121262749.725   0.15\r\n"
    "RATE+2.1337403-.0000032-.0017700+.0000325+.00002742+.00002117-.00005984\r\n"
    " 2021 Jun 28 \r\nSaturn \r\n 1h 21.8m UT\r\nPPM 788587  10.3  +20 59 38.199-17 48 48.44\r\n"
    " 0.4 119997  8309.   9.115     0.000      0.00\r\n  18.09  -17.81  -199.94   23.29\r\n"
    "  1.3635   -1.447    4.282  -7.723   -2.610\r\nPL   74.7    3.4   17.2    6.8\r\n\r\n";

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PlotPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why_not;
        const fs::path real = test_support::real_tree(why_not);
        if (real.empty()) GTEST_SKIP() << why_not;
        view = std::make_unique<test_support::RealTreeView>(real);
        std::ofstream(view->root() / "asteroid" / "occelmnt.pic", std::ios::binary) << kEvents;
    }
    std::unique_ptr<test_support::RealTreeView> view;
    test_support::TempDir out;
};

// The menu's F8 and the plot command draw the same pixels, into the same PNG bytes: the
// pictures the menu saves in plots/, the screens it waits on and the command's files.
TEST_F(PlotPictures, ThePlotCommandWritesTheBytesOfTheMenusPictures) {
    for (const char* magnification : {"1", "2"}) {
        const fs::path screens = out.path() / (std::string("screens-") + magnification);
        const std::string m_keys = std::string(magnification) == "2" ? "m" : "";
        const auto menu = test_support::run_binary(
            ZELMAR3_BINARY, {"--root", view->root().string(), "--keys",
                             "{F4}fpic{ENTER}{F1}-3{ENTER}40{ENTER}{F4}3.0{ENTER}" + m_keys + "{F8} {WAIT}",
                             "--screens-out", screens.string(), "--screen-out", (screens / "last.png").string()});
        ASSERT_EQ(menu.status, 0) << menu.output;
        const fs::path plotted = out.path() / (std::string("plot-") + magnification);
        const auto plot = test_support::run_binary(
            ZELMAR3_BINARY, {"--root", view->root().string(), "plot", "--ext", "pic", "--site", "-3,40", "--distance",
                             "3.0", "--magnification", magnification, "--out", plotted.string()});
        ASSERT_EQ(plot.status, 0) << plot.output;
        EXPECT_NE(plot.output.find("2 pictures"), std::string::npos) << plot.output;

        const std::string x = std::string(magnification) == "1" ? "" : std::string("-x") + magnification;
        const std::string irma = "2026-01-21-2154-177-irma-ppm-170651" + x + ".png";
        const std::string saturn = "2021-06-28-0121-saturn-ppm-788587" + x + ".png";
        for (const auto& name : {irma, saturn}) {
            ASSERT_TRUE(fs::exists(plotted / name)) << name;
            EXPECT_EQ(bytes_of(plotted / name), bytes_of(view->root() / "plots" / name)) << name;
        }
        // The two graphics screens the menu waited on, in order, and the last one at the end.
        std::vector<fs::path> pngs;
        for (const auto& e : fs::directory_iterator(screens))
            if (e.path().extension() == ".png" && e.path().filename() != "last.png") pngs.push_back(e.path());
        std::sort(pngs.begin(), pngs.end());
        ASSERT_EQ(pngs.size(), 2u);
        EXPECT_EQ(bytes_of(pngs[0]), bytes_of(plotted / irma));
        EXPECT_EQ(bytes_of(pngs[1]), bytes_of(plotted / saturn));
        EXPECT_EQ(bytes_of(screens / "last.png"), bytes_of(plotted / saturn));
        // A real picture: the globe's white limb and the path's magenta edges are there.
        platform::Canvas picture;
        ASSERT_TRUE(platform::read_png(plotted / irma, picture));
        int white = 0, magenta = 0;
        for (auto px : picture.pixels()) white += px == 15, magenta += px == 5;
        EXPECT_GT(white, 2000);
        EXPECT_GT(magenta, 500);
    }
    // The pictures at 1 and at 2 stand side by side in plots/: the second pass overwrote none.
    const fs::path plots = view->root() / "plots";
    for (const char* name : {"2026-01-21-2154-177-irma-ppm-170651", "2021-06-28-0121-saturn-ppm-788587"}) {
        const fs::path one = plots / (std::string(name) + ".png"), two = plots / (std::string(name) + "-x2.png");
        ASSERT_TRUE(fs::exists(one) && fs::exists(two)) << name;
        EXPECT_NE(bytes_of(one), bytes_of(two)) << name;
    }
}

// Irma's record with one line changed (5: ... diameter ...; 7: T0 X0 Y0 dX dY) and another
// time, so that it is not passed over as the duplicate of the record before it.
std::string irma_with(const std::string& old_line, const std::string& new_line, const std::string& time) {
    std::string text = kEvents;
    text.replace(text.find(old_line), old_line.size(), new_line);
    text.replace(text.find("21h 54.932m"), 11, time);
    return text.substr(0, text.find(" 2021 Jun 28"));
}
const char* const kLine5 = "13.2     69    6.5   1.617    -2.362      3.05";
const char* const kLine7 = " 21.9155    0.022    0.237  -5.953    0.560";

// A shadow that hardly moves had minute marks over 3 Earth radii of its travel (3.6 million of
// them for rates of 0.000, which the review takes as 0.0001 and 0; about 3.6e11 at 1e-9 an hour: memory until std::bad_alloc); a T0 or
// a diameter of 1e300 was no number to draw with. Each is named and left out; the events
// around them are drawn.
TEST_F(PlotPictures, ARecordThatCannotBeDrawnIsNamedAndTheOthersAreDrawn) {
    std::ofstream(view->root() / "asteroid" / "occelmnt.bad", std::ios::binary)
        << kEvents << irma_with(kLine7, " 21.9155    0.022    0.237   0.000    0.000", "21h 55.000m")
        << irma_with(kLine5, "13.2  1e300    6.5   1.617    -2.362      3.05", "21h 56.000m")
        << irma_with(kLine7, "   1e300    0.022    0.237  -5.953    0.560", "21h 57.000m")
        << irma_with(kLine7, " 21.9155    0.022    0.237   1e-9     1e-9", "21h 58.000m");
    const auto plot = test_support::run_binary(
        ZELMAR3_BINARY, {"--root", view->root().string(), "plot", "--ext", "bad", "--site", "-3,40", "--distance", "",
                         "--out", out.path().string()});
    EXPECT_EQ(plot.status, 1) << plot.output;
    EXPECT_NE(plot.output.find("the event of 2026 Jan 21, 177 Irma, PPM 170651 is not drawn: its shadow moves "
                               "0.0001 Earth radii an hour (dX and dY on line 7 read 0 and 0): a motion "
                               "that makes no path"),
              std::string::npos)
        << plot.output;
    EXPECT_NE(plot.output.find("is not drawn: the diameter on line 5 reads 1e+300: the record is damaged"),
              std::string::npos)
        << plot.output;
    EXPECT_NE(plot.output.find("2 pictures"), std::string::npos) << plot.output;

    // F8 for a blank place (every event passes) says the same on the text screen and goes on
    // to the next event after a key: the T0 of 1e300 and the motion of 1e-9 among them.
    const fs::path screens = out.path() / "screens";
    const auto menu = test_support::run_binary(
        ZELMAR3_BINARY, {"--root", view->root().string(), "--keys",
                         "{F4}fbad{ENTER}{F1}    {ENTER}   {ENTER}{F4}    {ENTER}{F8}            ", "--screens-out",
                         screens.string()});
    ASSERT_EQ(menu.status, 0) << menu.output;
    std::vector<fs::path> shown;
    for (const auto& e : fs::directory_iterator(screens)) shown.push_back(e.path());
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> kinds;  // in the order waited on
    for (const auto& path : shown) {
        const std::string text = path.extension() == ".png" ? "" : bytes_of(path);
        if (path.extension() == ".png") kinds.push_back("picture");
        else if (text.find("177 Irma, PPM 170651 is not drawn: its") != std::string::npos) kinds.push_back("no path");
        else if (text.find("diameter on line 5 reads") != std::string::npos) kinds.push_back("diameter");
        else if (text.find("is not drawn: T0 on") != std::string::npos) kinds.push_back("T0");
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"picture", "picture", "no path", "diameter", "T0", "no path"}));
}

TEST(PlotCommand, RefusesWhatItCannotDo) {
    test_support::TempDir root;
    const struct { std::vector<std::string> args; const char* says; } cases[] = {
        {{"plot", "--site", "0,0", "--out", "x"}, "--ext is needed"},
        {{"plot", "--ext", "a", "--out", "x"}, "--site LON,LAT is needed"},
        {{"plot", "--ext", "a", "--site", "0,0"}, "--out DIR is needed"},
        {{"plot", "--ext", "a", "--site", "0,0", "--out", "x", "--magnification", "3"}, "1, 2, 4, 8 or 16"},
        {{"plot", "--ext", "a", "--site", "0,0", "--out", "x"}, "there is no"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--root", root.path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = test_support::run_binary(ZELMAR3_BINARY, args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    const auto help = test_support::run_binary(ZELMAR3_BINARY, {"plot", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--magnification N"), std::string::npos);
}

}  // namespace
}  // namespace zelmar
