/*
 * Checks how a Julian date picks a record of the planet tables, how a record is packed into bytes,
 * and how a read treats the table file on disk. The first two tests call the block, record and
 * codec functions directly; the others write tables into a temporary tree and read them through
 * read_planet_positions with a TreeEphemeris. That ephemeris keeps tables it has read, so the last
 * two tests change a file after a read and look at which version comes back.
 */
#include <gtest/gtest.h>

#include "ephemeris/planet_table.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "ephemeris_files.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::ephemeris {
namespace {

// The block is the whole number of 10000-day spans in the date, and records count from 1 in steps
// of ten days. For 2465432.1 the block is 246, which starts at 2460000.5; the offset 5431.6 rounds
// to 5432, 5432 / 10 gives 543, so the record is 544.
TEST(PlanetTableRecord, ChoosesTheTableDateAtOrBeforeTheRoundedDate) {
    const struct { double jd; long block; long record; } cases[] = {
        {2450014.5, 245, 2},  // JD 2450010.5
        {2450015.5, 245, 2},  // 15.0 rounds to 15, 15 / 10 = 1
        {2450020.0, 245, 3},  // 19.5 rounds to 20
        {2450005.0, 245, 1},  // 4.5 rounds to 4 (halves go to even)
        {2450006.0, 245, 1},  // 5.5 rounds to 6 -> still record 1
        {2450000.0, 245, 1},  // before the first record: -0.5 rounds to 0
        {2450000.5, 245, 1},
        {2459990.5, 245, 1000},
        {2459999.9, 245, 1000},
        {2440000.5, 244, 1},
        {2465432.1, 246, 544},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(planet_table_block(c.jd), c.block) << c.jd;
        EXPECT_EQ(planet_table_record(c.jd), c.record) << c.jd;
    }
    EXPECT_EQ(planet_table_file(245), "\\zelmar\\planets\\2450000.xyz");
    // The first record lies half a day after the number in the file name, so 2450000.0 already
    // belongs to block 245 although it precedes that block's first record.
    EXPECT_EQ(planet_table_start(245), 2450000.5);
}

TEST(PlanetTableRecord, KeepsTheEarthInDoubleAndTheOthersInSingle) {
    PlanetVectors v{};
    // Planets are indexed from 1 and slot 0 stays zero. X and Y carry more digits than a single
    // can hold, so a planet stored in the wrong precision would show.
    for (int p = 1; p <= 9; ++p) v[p] = {p + 0.123456789012345, -p * 0.987654321098765, 1.0 / 3 * p};
    const std::string bytes = encode_planet_table_record(v);
    // Eight planets of three 4-byte singles make 96 bytes, and the Earth's three 8-byte doubles
    // add 24.
    ASSERT_EQ(bytes.size(), 120u);
    const PlanetVectors back = decode_planet_table_record(bytes);
    for (int p = 1; p <= 9; ++p)
        for (int c = 0; c < 3; ++c) {
            if (p == 3) EXPECT_EQ(back[p][c], v[p][c]);
            else EXPECT_EQ(back[p][c], double{static_cast<float>(v[p][c])}) << p << " " << c;
        }
    // The Earth's X is the double at offset 24; Venus' Z the single at offset 20.
    EXPECT_EQ(get_double_le(&bytes[24]), v[3][0]);
    // Planets 1 and 2 take 12 bytes each, so Venus fills bytes 12 to 23 and its Z starts at 20.
    // Pluto's Z is the last single, at 120 - 4 = 116.
    EXPECT_EQ(get_single_le(&bytes[20]), static_cast<float>(v[2][2]));
    EXPECT_EQ(get_single_le(&bytes[116]), static_cast<float>(v[9][2]));
}

class PlanetTableFileTest : public ::testing::Test {
protected:
    // The order of these members matters: files is built from root's path and eph from files, and
    // they are destroyed in the reverse order.
    test_support::TempDir root;
    platform::Files files{root.path()};
    TreeEphemeris eph{files};
};

TEST_F(PlanetTableFileTest, ReadsTheChosenRecordWithoutInterpolation) {
    testing::write_circle_table(root.path(), 245);
    // 2450020.0 expects a table date half a day later than itself, because the date is rounded
    // before the record is chosen.
    const struct { double jd; double table_jd; } cases[] = {
        {2450014.5, 2450010.5}, {2450015.5, 2450010.5}, {2450020.0, 2450020.5}, {2459990.5, 2459990.5}};
    for (const auto& c : cases) {
        PlanetPositions pos;
        ASSERT_TRUE(read_planet_positions(eph, c.jd, pos).ok());
        // Sending the expected places through the codec rounds them to single just as the file
        // does, which is what allows the exact comparison of positions below.
        const PlanetVectors expected = decode_planet_table_record(encode_planet_table_record(testing::circle_places(c.table_jd)));
        for (int p = 1; p <= 9; ++p) {
            EXPECT_EQ(pos.position[p], expected[p]) << c.jd << " planet " << p;
            EXPECT_DOUBLE_EQ(pos.distance[p], norm(expected[p]));
        }
    }
}

TEST_F(PlanetTableFileTest, AMissingOrShortTableIsReportedAndNotCreated) {
    PlanetPositions pos;
    // The directory exists, so the table itself is the only thing the read cannot find.
    std::filesystem::create_directories(root.path() / "planets");
    const platform::Failure missing = read_planet_positions(eph, 2460100.5, pos);
    EXPECT_EQ(missing.kind(), platform::FailureKind::file);
    EXPECT_EQ(missing.code(), platform::err::kFileNotFound);
    EXPECT_EQ(missing.dos_path(), "\\zelmar\\planets\\2460000.xyz");
    EXPECT_FALSE(std::filesystem::exists(root.path() / "planets" / "2460000.xyz"));
    // Five records reach from 2460000.5 to 2460040.5. That last date is read from record 5, while
    // 2460050.5 needs record 6 and runs past the end of the file.
    testing::write_circle_table(root.path(), 246, 5);
    EXPECT_TRUE(read_planet_positions(eph, 2460040.5, pos).ok());
    const platform::Failure short_table = read_planet_positions(eph, 2460050.5, pos);
    EXPECT_EQ(short_table.code(), platform::err::kInputPastEnd);
    EXPECT_EQ(short_table.dos_path(), "\\zelmar\\planets\\2460000.xyz");
    // No table holds a day before JD 0: the failure names none.
    const platform::Failure before_any = read_planet_positions(eph, -20000.5, pos);
    EXPECT_EQ(before_any.code(), platform::err::kFileNotFound);
    EXPECT_EQ(before_any.dos_path(), "");
}

TEST_F(PlanetTableFileTest, ARebuiltTableIsReadAfresh) {
    testing::write_circle_table(root.path(), 245, 3);
    PlanetPositions before;
    ASSERT_TRUE(read_planet_positions(eph, 2450010.5, before).ok());
    // Same name, another size: a later read sees the new records.
    std::string bytes;
    // 2450010.5 is ten days after the start and so takes the second record, r = 1. Planet 5 is
    // then at (5, 2 x 1, 3), the place expected after the rewrite.
    for (int r = 0; r < 4; ++r) {
        PlanetVectors v{};
        for (int p = 1; p <= 9; ++p) v[p] = {1.0 * p, 2.0 * r, 3.0};
        bytes += encode_planet_table_record(v);
    }
    testing::write_bytes(root.path() / "planets" / "2450000.xyz", bytes);
    PlanetPositions after;
    ASSERT_TRUE(read_planet_positions(eph, 2450010.5, after).ok());
    EXPECT_EQ(after.position[5], (Vec3{5, 2, 3}));
    // Shows that the two tables really differ at this date, so the match above cannot come from
    // the records read first.
    EXPECT_NE(after.position[5], before.position[5]);
}

// The tables one tree's ephemeris has read, handed to another of the same tree, are not read
// there again as long as their file's size and time are the same; a table rebuilt since is
// read afresh.
TEST_F(PlanetTableFileTest, HandedTablesAreUsedWhileTheirFileStaysTheSame) {
    namespace fs = std::filesystem;
    const fs::path table = root.path() / "planets" / "2450000.xyz";
    // Four records of planet 5 at (5, r, 3), or at (5, r, 7) in the other version.
    auto records = [](int count, double z) {
        std::string bytes;
        for (int r = 0; r < count; ++r) {
            PlanetVectors v{};
            for (int p = 1; p <= 9; ++p) v[p] = {1.0 * p, 1.0 * r, z};
            bytes += encode_planet_table_record(v);
        }
        return bytes;
    };
    const struct {
        const char* what;
        int records_after;
        bool same_time;
        double z_seen;
    } cases[] = {
        {"same size and time: the handed table", 4, true, 3},
        {"another size: read afresh", 5, true, 7},
        {"another time: read afresh", 4, false, 7},
    };
    // Each case starts by writing the z = 3 table again, since the case before it left z = 7 on
    // disk.
    for (const auto& c : cases) {
        testing::write_bytes(table, records(4, 3));
        platform::Files first_files(root.path());
        TreeEphemeris first(first_files);
        PlanetPositions pos;
        ASSERT_TRUE(read_planet_positions(first, 2450010.5, pos).ok()) << c.what;
        // The time has to be taken before the rewrite, which would otherwise replace it; the
        // same-time case puts it back to make the two files look alike.
        const fs::file_time_type stamp = fs::last_write_time(table);
        testing::write_bytes(table, records(c.records_after, 7));
        fs::last_write_time(table, c.same_time ? stamp : stamp + std::chrono::seconds(5));

        // A separate Files and TreeEphemeris share nothing with the first pair, so adopt is the
        // only way the z = 3 records can reach this read.
        platform::Files job_files(root.path());
        TreeEphemeris job(job_files);
        job.adopt(first);
        ASSERT_TRUE(read_planet_positions(job, 2450010.5, pos).ok()) << c.what;
        EXPECT_EQ(pos.position[5], (Vec3{5, 1, c.z_seen})) << c.what;
        // A Files that was handed nothing reads the file as it is.
        platform::Files fresh_files(root.path());
        // Proves that z = 7 is on disk in every case, so a 3 seen by job can only have come from
        // the handed table.
        TreeEphemeris fresh(fresh_files);
        ASSERT_TRUE(read_planet_positions(fresh, 2450010.5, pos).ok()) << c.what;
        EXPECT_EQ(pos.position[5], (Vec3{5, 1, 7})) << c.what;
    }
}

}  // namespace
}  // namespace zelmar::ephemeris
