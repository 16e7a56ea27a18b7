// The builder's "tables" step on a temporary tree with small hand-made series.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../../ephemeris/ephemeris_files.hpp"
#include "data/builder.hpp"
#include "ephemeris/planet_table_menu.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::data {
namespace {

// Goes through the registered steps, as no step function is named here, so the tests also need the
// step to be registered under this name.
StepReport run_tables_step(const BuildContext& ctx) {
    for (const auto& step : registered_steps())
        if (step.name == "tables") return step.run(ctx);
    throw std::runtime_error("no step tables");
}

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Tree {
    test_support::TempDir dir;
    BuildContext ctx;
    Tree() {
        ctx.root = dir.path() / "zelmar";
        ephemeris::testing::write_all_series(ctx.root);
    }
    // Block 250 is the file planets/2500000.xyz.
    std::filesystem::path table(long block) const { return ctx.root / "planets" / (std::to_string(block) + "0000.xyz"); }
};

TEST(TablesStep, RunsAfterThePlanetSeries) {
    // -1 stands for a step not found. If "tables" were missing it would stay below "planets", and
    // the last check would fail.
    int planets = -1, tables = -1;
    for (const auto& step : registered_steps()) {
        if (step.name == "planets") planets = step.order;
        if (step.name == "tables") tables = step.order;
    }
    ASSERT_GE(planets, 0);
    EXPECT_GT(tables, planets);
}

TEST(TablesStep, WritesWhatTheF8MenuWrites) {
    Tree t;
    t.ctx.inputs["tables"] = "250";
    run_tables_step(t.ctx);
    const std::string built = read_bytes(t.table(250));
    ASSERT_EQ(built.size(), 120000u);
    // Moves the finished table away so that the menu has to build its own; the comparison below
    // uses the bytes already in memory.
    std::filesystem::rename(t.table(250), t.dir.path() / "built.xyz");
    auto p = test_support::scripted_platform(t.ctx.root, "250{ENTER}y");
    ephemeris::TreeEphemeris eph(p->files);
    ephemeris::build_planet_table(*p, eph);
    // Compared inside EXPECT_TRUE so that a difference does not print 120000 bytes twice.
    EXPECT_TRUE(read_bytes(t.table(250)) == built);
}

TEST(TablesStep, KeepsCompleteTablesAndRedoesBrokenOnes) {
    Tree t;
    t.ctx.inputs["tables"] = "251,252";
    run_tables_step(t.ctx);
    const std::string whole = read_bytes(t.table(252));
    // A table cut short by an interrupted run, and one of the right size.
    std::filesystem::resize_file(t.table(252), 1200);
    // Opening for reading as well as writing keeps the old contents: the first byte alone changes
    // and the size stays. With "out" alone the file would be emptied.
    std::ofstream(t.table(251), std::ios::binary | std::ios::in | std::ios::out) << "x";
    const StepReport report = run_tables_step(t.ctx);
    EXPECT_TRUE(read_bytes(t.table(252)) == whole);
    // The marked table has its full size, so it is kept as it is, while the one of 1200 bytes was
    // built anew. The x shows which of the two happened.
    EXPECT_EQ(read_bytes(t.table(251))[0], 'x');
    ASSERT_EQ(report.lines.size(), 2u);
    EXPECT_NE(report.lines[0].find("kept"), std::string::npos) << report.lines[0];
    t.ctx.force = true;
    run_tables_step(t.ctx);
    // With force set, the full size no longer spares the table, and the x is gone.
    EXPECT_NE(read_bytes(t.table(251))[0], 'x');
}

TEST(TablesStep, RefusesBadBlocksAndMissingSeries) {
    Tree t;
    // Two numbers just outside the accepted blocks, one with a letter behind its digits, which
    // must not pass as 24, and one with no digits.
    for (const char* list : {"99", "301", "24x", "abc"}) {
        t.ctx.inputs["tables"] = list;
        EXPECT_THROW(run_tables_step(t.ctx), std::runtime_error) << list;
    }
    t.ctx.inputs["tables"] = "250";
    // The block itself is good here, so the refusal comes from the missing series, and it must
    // come before the table file is created.
    std::filesystem::remove(t.ctx.root / "planets" / "uranus.dat");
    EXPECT_THROW(run_tables_step(t.ctx), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(t.table(250)));
}

TEST(TablesStep, ADamagedSeriesOrPlutoFileIsNamedAndNoTableIsRemovedOrBegun) {
    Tree t;
    t.ctx.inputs["tables"] = "250,251";
    t.ctx.force = true;
    std::ofstream(t.table(250), std::ios::binary) << "an earlier table";
    for (const char* file : {"mars.dat", "pluto.dat"}) {
        // Writes the whole set again in each round, so that mars.dat is sound once more when
        // pluto.dat is the damaged one and the message can name just that file.
        ephemeris::testing::write_all_series(t.ctx.root);
        std::ofstream(t.ctx.root / "planets" / file, std::ios::binary | std::ios::trunc) << "3 b";
        try {
            run_tables_step(t.ctx);
            ADD_FAILURE() << file;
        } catch (const std::runtime_error& e) {
            const std::string told = (t.ctx.root / "planets" / file).string() + " is damaged: ";
            // rfind with position 0 finds the text only at the very start, so the message has to
            // begin with the full path.
            EXPECT_EQ(std::string(e.what()).rfind(told, 0), 0u) << e.what();
        }
        // Block 250 was to be replaced and 251 to be made. The old bytes in the one and the
        // absence of the other show that the inputs are read before the first table is touched.
        EXPECT_EQ(read_bytes(t.table(250)), "an earlier table") << file;
        EXPECT_FALSE(std::filesystem::exists(t.table(251))) << file;
    }
}

}  // namespace
}  // namespace zelmar::data
