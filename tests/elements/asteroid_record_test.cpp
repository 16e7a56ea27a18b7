/*
 * Checks the 128-byte records of asteroid.dat: how texts are fitted into fixed-width fields and
 * laid out as bytes, then how records are written, counted and looked up. The file tests share a
 * fixture with a temporary tree and a Files object on it, and start with no data file. Records
 * count from 1, and a lookup that finds nothing gives -1. A write's result tests false when it
 * succeeded.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "elements/asteroid_record.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::elements {
namespace {

AsteroidRecord record(const std::string& number, const std::string& diameter = "") {
    AsteroidRecord r;
    r.number = fit_field(number, 5);
    r.name = fit_field("Asteroid " + number, 15);
    r.equinox = fit_field("2000", 8);
    r.diameter_km = fit_field(diameter, 3);
    return r;
}

class ElementsFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(root.path() / "asteroid"); }
    // Record i holds the i-th number, so a number's place in the list is the index its lookup must
    // give.
    void write_numbers(std::initializer_list<const char*> numbers) {
        long i = 1;
        for (const char* n : numbers) EXPECT_FALSE(write_record(files, i++, record(n)));
    }
    // Must stay before files, whose initializer reads root.path(): members are initialized in the
    // order they are declared.
    test_support::TempDir root;
    platform::Files files{root.path()};
};

TEST(AsteroidRecordBytes, FieldsSitAtTheirOffsets) {
    AsteroidRecord r = record("433", "17");
    r.eccentricity = fit_field("0.2229", 10);
    const std::string bytes = encode_record(r);
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(bytes.substr(0, 5), "433  ");
    EXPECT_EQ(bytes.substr(5, 15), "Asteroid 433   ");
    EXPECT_EQ(bytes.substr(20, 8), "2000    ");
    EXPECT_EQ(bytes.substr(82, 10), "0.2229    ");
    EXPECT_EQ(bytes.substr(124, 3), "17 ");
    EXPECT_EQ(bytes[127], '\r');
    const AsteroidRecord back = decode_record(bytes);
    EXPECT_EQ(encode_record(back), bytes);
}

TEST(AsteroidRecordBytes, FieldTextsReadAsNumbers) {
    // Reading skips leading blanks and stops at the first character that cannot continue the
    // number: -1.5e2xyz gives -150. Text with no number gives 0.
    const struct { const char* text; double value; } cases[] = {
        {"2000    ", 2000}, {"  12.5", 12.5}, {"abc", 0}, {"          ", 0}, {"-1.5e2xyz", -150},
    };
    for (const auto& c : cases) EXPECT_EQ(field_value(c.text), c.value) << c.text;
    // Long text is cut, not rounded: rounding to six decimals would end in 457.
    EXPECT_EQ(fit_field("123.12345678", 10), "123.123456");
}

TEST_F(ElementsFileTest, EmptyFileIsCreatedAndCountsNothing) {
    EXPECT_EQ(count_records(files), 0);
    EXPECT_TRUE(std::filesystem::exists(root.path() / "asteroid" / "asteroid.dat"));
    EXPECT_EQ(find_record_by_number(files, 1), -1);
    EXPECT_EQ(count_records_with_diameter_at_least(files, 0), 0);
}

TEST_F(ElementsFileTest, LookupByNumber) {
    write_numbers({"1", "2", "4", "7", "10", "15", "433", "1000", "32768", "100000"});
    const struct { double number; long index; } cases[] = {
        {1, 1}, {2, 2}, {4, 3}, {7, 4}, {10, 5}, {15, 6}, {433, 7}, {1000, 8}, {32768, 9},
        {0, -1}, {3, -1}, {999, -1}, {200000, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(find_record_by_number(files, c.number), c.index) << c.number;
}

TEST_F(ElementsFileTest, LookupByNumberReadsPackedNumbers) {
    // The first character carries the digits above 9999: D is 13, so D6199 is 13 * 10000 + 6199 =
    // 136199. From ~0000 = 620000 the last four characters count in base 62, up to 620000 + 62^4 -
    // 1 = 15396335.
    write_numbers({"1", "433", "99999", "A0000", "D6199", "M5088", "z9999", "~0000", "~zzzz"});
    const struct { double number; long index; } cases[] = {
        {1, 1},       {433, 2},     {99999, 3},   {100000, 4},   {136199, 5},       {225088, 6},
        {619999, 7},  {620000, 8},  {15396335, 9}, {136198, -1}, {15396336, -1},    {10000, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(find_record_by_number(files, c.number), c.index) << c.number;
}

TEST_F(ElementsFileTest, LookupInOneRecordFile) {
    write_numbers({"17"});
    EXPECT_EQ(find_record_by_number(files, 17), 1);
    EXPECT_EQ(find_record_by_number(files, 16), -1);
    EXPECT_EQ(find_record_by_number(files, 18), -1);
}

TEST_F(ElementsFileTest, CountByDiameterTakesBlankAsZero) {
    EXPECT_FALSE(write_record(files, 1, record("1", "939")));
    EXPECT_FALSE(write_record(files, 2, record("2", "24")));
    EXPECT_FALSE(write_record(files, 3, record("3", "")));
    EXPECT_FALSE(write_record(files, 4, record("4", "23")));
    EXPECT_EQ(count_records(files), 4);
    EXPECT_EQ(count_records_with_diameter_at_least(files, 0), 4);
    // The limit is inclusive: 939 and 24 count, 23 does not.
    EXPECT_EQ(count_records_with_diameter_at_least(files, 24), 2);
    EXPECT_EQ(count_records_with_diameter_at_least(files, 500), 1);
    EXPECT_EQ(field_value(read_record(files, 3).diameter_km), 0);
}

TEST_F(ElementsFileTest, WritingPastTheCountAppends) {
    write_numbers({"1", "2"});
    // Index 3 is one past the two records present.
    EXPECT_FALSE(write_record(files, 3, record("5")));
    EXPECT_EQ(count_records(files), 3);
    EXPECT_EQ(read_record(files, 3).number, "5    ");
}

}  // namespace
}  // namespace zelmar::elements
