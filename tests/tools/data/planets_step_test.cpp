/*
 * Runs the registered step that writes the planet files, on a small made-up source instead of the
 * installed package. The fixture fills a temporary directory with series simple enough to know the
 * result beforehand, and points the build context at it. The tests then run the step and read the
 * files back, checking what it writes, which existing files it keeps, and how it stops when a
 * source is missing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/builder.hpp"
#include "data/planet_series_file.hpp"
#include "data/vsop87_series.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::data {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const DataStep& planets_step() {
    for (const DataStep& step : registered_steps())
        if (step.name == "planets") return step;
    throw std::runtime_error("no step planets");
}

// A source directory in kstars-data's layout in which planet i moves on a circle of radius
// i AU; every other series file is there and empty, and the extra files kstars-data carries
// for Uranus and Neptune hold text that would not read as terms.
class PlanetsStep : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = tree_.path() / "kstars";
        std::filesystem::create_directories(source_);
        for (size_t i = 0; i < kVsopPlanets.size(); ++i) {
            for (const auto& path : vsop_file_paths(source_, kVsopPlanets[i])) {
                const std::string file = path.filename().string();
                std::ofstream out(path);
                // The columns are amplitude, phase and frequency, so this is a constant longitude
                // of 1 radian. Files that get no text still exist, because opening the stream
                // creates them.
                if (file.ends_with(".L0.vsop")) out << "1.0 0 0\n";
                // The longitude grows by 1000 / (i + 1) radians a millennium, and the line has no
                // line end on purpose of the layout: a reader must take a last line without one.
                // With the latitude empty, Z vanishes and X and Y need one term each.
                if (file.ends_with(".L1.vsop")) out << 1000.0 / static_cast<double>(i + 1) << " 0 0";
                if (file.ends_with(".R0.vsop")) out << i + 1 << ".0 0 0\n";
            }
        }
        for (const char* extra : {"uranus.L5.vsop", "uranus.B4.vsop", "neptune.L4.vsop", "neptune.B5.vsop"})
            std::ofstream(source_ / extra) << "-0.000000003  0.000000   0.000000 extra\n";
        ctx_.root = tree_.path() / "zelmar";
        // Pluto has no series among the sources, so its table comes from the data directory of the
        // source tree.
        ctx_.shipped = std::filesystem::path(ZELMAR_SOURCE_DIR) / "data";
        ctx_.inputs["vsop"] = source_;
    }

    test_support::TempDir tree_;
    std::filesystem::path source_;
    BuildContext ctx_;
};

TEST_F(PlanetsStep, WritesTheNinePlanetFiles) {
    const StepReport report = planets_step().run(ctx_);
    // Eight planets converted from series, and Pluto.
    EXPECT_EQ(report.lines.size(), 9u);
    for (size_t i = 0; i < kVsopPlanets.size(); ++i) {
        const auto path = ctx_.root / "planets" / (std::string(kVsopPlanets[i].name) + ".dat");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const auto terms = decode_planet_series(read_file(path));
        ASSERT_EQ(terms.size(), 2u) << path;  // X and Y of the circle
        for (const auto& t : terms) EXPECT_DOUBLE_EQ(t.amplitude, static_cast<double>(i + 1)) << path;
    }
    const std::string pluto = read_file(ctx_.root / "planets" / "pluto.dat");
    // One line for each of Pluto's 43 terms.
    EXPECT_EQ(std::count(pluto.begin(), pluto.end(), '\n'), 43);
}

TEST_F(PlanetsStep, KeepsFilesThatAreThereUnlessForced) {
    std::filesystem::create_directories(ctx_.root / "planets");
    std::ofstream(ctx_.root / "planets" / "EARTH.DAT") << "mine";  // DOS names match in any case
    std::ofstream(ctx_.root / "planets" / "pluto.dat") << "mine";
    planets_step().run(ctx_);
    EXPECT_EQ(read_file(ctx_.root / "planets" / "EARTH.DAT"), "mine");
    EXPECT_EQ(read_file(ctx_.root / "planets" / "pluto.dat"), "mine");
    // On a file system that tells case apart, a second file beside EARTH.DAT would show that the
    // name was matched exactly.
    EXPECT_FALSE(std::filesystem::exists(ctx_.root / "planets" / "earth.dat"));
    EXPECT_TRUE(std::filesystem::exists(ctx_.root / "planets" / "mars.dat"));

    ctx_.force = true;
    planets_step().run(ctx_);
    // Forcing writes into the file under its existing name, here two records of 26 bytes, 52 in
    // all.
    EXPECT_EQ(read_file(ctx_.root / "planets" / "EARTH.DAT").size(), 2 * kPlanetSeriesRecordBytes);
    EXPECT_NE(read_file(ctx_.root / "planets" / "pluto.dat"), "mine");
}

TEST_F(PlanetsStep, NamesThePackageWhenASeriesIsMissing) {
    std::filesystem::remove(source_ / "mars.B3.vsop");
    try {
        planets_step().run(ctx_);
        FAIL() << "no MissingSource";
    } catch (const MissingSource& e) {
        EXPECT_EQ(e.package_name, "kstars-data");
        EXPECT_NE(std::string(e.what()).find("mars.B3.vsop"), std::string::npos) << e.what();
    }
    // Mercury comes before Mars and its sources are complete, so its absence shows that the
    // missing file was found before anything was written.
    EXPECT_FALSE(std::filesystem::exists(ctx_.root / "planets" / "mercury.dat"));  // nothing half-done
}

}  // namespace
}  // namespace zelmar::data
