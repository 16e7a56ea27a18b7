/*
 * Checks the single star kept in special.dat, a record of 24 bytes: 14 for the star and 10 for its
 * name. Most tests write a raw record, run the editor on a key script, then compare the bytes left
 * in the file, the text on the screen or the decoded star. The script must pass ten fields in
 * order: three of right ascension, three of declination, two proper motions, the magnitude and the
 * name, followed by y to store or n to go round again. The remaining tests call the range check,
 * the fault report and the encoder directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "catalogue/one_off_star.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::catalogue {
namespace {

constexpr double kDeg = time::kDegreesPerRadian;

// Gives each test its own data tree. The record helpers go straight to the file, past the
// program's own reader, so an error made alike in encoding and decoding still shows.
class OneOffEditor : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir.path() / "starcats"); }

    void write_record(const std::string& bytes) {
        std::ofstream(dir.path() / "starcats" / "special.dat", std::ios::binary) << bytes;
    }
    std::string record() {
        std::ifstream in(dir.path() / "starcats" / "special.dat", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs the editor with the keys; the screen is left in `p`.
    void edit(const std::string& keys) {
        p = test_support::scripted_platform(dir.path(), keys);
        edit_one_off_star(*p);
    }
    std::string screen_at(int row, int column, int width) { return p->console.row_text(row).substr(column - 1, width); }
    // n counts from 1, as in the names B1 to B14, and the file must hold at least n bytes. The
    // cast keeps bytes above 127 from turning negative where char is signed.
    int byte(int n) { return static_cast<unsigned char>(record()[static_cast<size_t>(n - 1)]); }

    // Enter through every field and answer y: the record must come back as it was.
    static std::string unchanged() { return std::string("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}y"); }

    test_support::TempDir dir;
    std::unique_ptr<platform::Platform> p;
};

TEST_F(OneOffEditor, ShowsAZeroRecordWithTheClampedDeclination) {
    write_record(std::string(24, '\0'));
    edit(unchanged());
    EXPECT_EQ(screen_at(6, 1, 15), "Right Ascension");
    EXPECT_EQ(p->console.cell(6, 1).fg, 10);
    EXPECT_EQ(screen_at(7, 5, 6), "(2000)");
    EXPECT_EQ(screen_at(17, 1, 13), "Spectral Type");
    EXPECT_EQ(screen_at(20, 1, 14), "Identification");
    EXPECT_EQ(screen_at(6, 18, 12), " 0  0  0.000");
    // Degrees byte 0 stands for -127, which the editor shows as -89. The proper motions and the
    // magnitude below appear at the lowest values their bytes can hold.
    EXPECT_EQ(screen_at(8, 17, 12), "-89  0  0.00");
    EXPECT_EQ(screen_at(11, 18, 7), "-1.7928");
    EXPECT_EQ(screen_at(13, 18, 7), "-17.928");
    EXPECT_EQ(screen_at(15, 18, 6), "%-10.0") << "-10 does not fit ##.#, so the template writes it in full";
    EXPECT_EQ(screen_at(25, 1, 13), std::string(13, ' ')) << "the question is blanked after the answer";
}

TEST_F(OneOffEditor, RightAscensionAndProperMotionRoundTrip) {
    // Byte 14 is set to 7 because no field edits it: it must come through the editor unchanged.
    write_record(std::string(13, '\0') + "\x07" + "Old name  ");
    edit("12{ENTER}34{ENTER}56.789{ENTER}+10{ENTER}00{ENTER}00.00{ENTER}-0.0012{ENTER}+00.000{ENTER} 6.5{ENTER}"
         "Regulus   {ENTER}y");
    // Seconds of right ascension are 16-bit milliseconds, high byte first: 221 * 256 + 213 =
    // 56789. Proper motions are two base-100 digits offset by 17928: 179 * 100 + 16 - 17928 = -12,
    // in units of 0.0001. The magnitude is in tenths above -10, so 165 is 6.5.
    const int want[] = {12, 34, 221, 213, 179, 16, 138, 0, 128, 128, 179, 28, 165, 7};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(byte(i + 1), want[i]) << "B" << i + 1;
    EXPECT_EQ(record().substr(14), "Regulus   ");

    // Storing the values as shown must give the same bytes, so the display may lose no digit that
    // the record holds.
    edit(unchanged());
    EXPECT_EQ(screen_at(6, 18, 12), "12 34 56.789");
    EXPECT_EQ(screen_at(8, 17, 12), "+10  0  0.00");
    EXPECT_EQ(screen_at(11, 18, 7), "-0.0012");
    EXPECT_EQ(screen_at(15, 18, 4), " 6.5");
    for (int i = 0; i < 14; ++i) EXPECT_EQ(byte(i + 1), want[i]) << "B" << i + 1 << " after a second pass";

    const OneOffStar one = read_one_off_star(p->files);
    EXPECT_EQ(one.star.number, -1);
    // Radians times kDeg are degrees, and 15 degrees make an hour.
    EXPECT_NEAR(one.star.ra_rad * kDeg / 15, 12 + 34 / 60.0 + 56.789 / 3600, 1e-12);
    EXPECT_EQ(one.star.pm_ra, -12);
    EXPECT_FLOAT_EQ(one.star.magnitude, 6.5f);
}

// Degrees from +0 up are stored as 128 + d and those from -0 down as 127 - d, so -0 is 127 and -23
// is 104. Without a separate byte for -0, a declination of -0 30 would come back as +0.5 degrees.
TEST_F(OneOffEditor, MinusZeroDegreesAndSouthernDeclinationsRoundTrip) {
    const struct {
        const char* degrees;
        const char* minutes;
        const char* seconds;
        int b7;
        const char* shown;
        double dec;
    } cases[] = {
        {"-0 ", "30", "00.00", 127, "- 0 30  0.00", -0.5},
        {"-23", "15", "00.00", 104, "-23 15  0.00", -23.25},
        {"- 5", "06", "12.50", 122, "- 5  6 12.50", -(5 + 6 / 60.0 + 12.5 / 3600)},
        {"+ 0", "30", "00.00", 128, "+ 0 30  0.00", 0.5},
    };
    for (const auto& c : cases) {
        write_record(std::string(24, '\0'));
        // Three Enters pass the right ascension; after the declination, four more pass the proper
        // motions, the magnitude and the name.
        edit(std::string("{ENTER}{ENTER}{ENTER}") + c.degrees + "{ENTER}" + c.minutes + "{ENTER}" + c.seconds +
             "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}y");
        EXPECT_EQ(byte(7), c.b7) << c.degrees;
        edit(unchanged());
        EXPECT_EQ(screen_at(8, 17, 12), c.shown) << c.degrees;
        EXPECT_EQ(byte(7), c.b7) << c.degrees << " shown and read back";
        EXPECT_NEAR(read_one_off_star(p->files).star.dec_rad * kDeg, c.dec, 1e-12) << c.degrees;
    }
}

TEST_F(OneOffEditor, AnswerNoGoesBackToTheTypedValues) {
    write_record(std::string(24, '\0'));
    // The first pass types 7 hours, then "n": the second pass finds 7 on the screen and
    // keeps it, changing only the minutes.
    edit("07{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}n"
         "{ENTER}45{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}y");
    // Hour 7 was typed only before the n, so finding it here shows that the second pass started
    // from the typed values and not from the zeros in the file.
    EXPECT_EQ(byte(1), 7);
    EXPECT_EQ(byte(2), 45);
}

// The limits are those of the bytes, not of the sky: 127 degrees is accepted because 128 + 127 =
// 255 still fits, and 130 is not. An accepted 59.999 seconds gives 59999 / 256 = 234 in its high
// byte.
TEST_F(OneOffEditor, OutOfRangeValuesAreAskedAgain) {
    const struct {
        const char* what;
        int skip;  // fields entered unchanged before this one
        const char* refused;
        const char* accepted;
        int byte_number;
        int byte_value;
    } cases[] = {
        {"hours below 0", 0, "-1", "05", 1, 5},
        {"minutes below 0", 1, "-5", "59", 2, 59},
        {"seconds of RA past the bytes", 2, "70.000", "59.999", 3, 234},
        {"degrees above 127", 3, "130", "127", 7, 255},
        {"seconds of declination of 128", 5, "128.0", "127.9", 9, 255},
        {"proper motion in RA above 0.7671", 6, "0.80000", "0.76710", 5, 255},
        {"proper motion in RA below -1.7928", 6, "-1.8000", "-1.7928", 5, 0},
        {"proper motion in Dec above 7.671", 7, "7.67200", "7.67100", 11, 255},
        {"magnitude above 15.5", 8, "15.6", "15.5", 13, 255},
        {"magnitude below -10", 8, "-11.", "-10.", 13, 0},
    };
    for (const auto& c : cases) {
        write_record(std::string(24, '\0'));
        std::string keys;
        // The script must account for all ten fields. With skip 8, eight Enters come first, the
        // magnitude is typed twice, and one Enter is left for the name before the y.
        for (int i = 0; i < c.skip; ++i) keys += "{ENTER}";
        keys += std::string(c.refused) + "{ENTER}" + c.accepted + "{ENTER}";
        for (int i = c.skip + 1; i < 10; ++i) keys += "{ENTER}";
        edit(keys + "y");
        EXPECT_EQ(byte(c.byte_number), c.byte_value) << c.what;
    }
}

// Pairs values at the edge of a range with the next step outside it. The upper limit of a proper
// motion comes from its two bytes: 255 * 100 + 99 - 17928 = 7671, read as 0.7671 in right
// ascension and 7.671 in declination.
TEST(OneOffFields, ByteRanges) {
    const struct {
        OneOffField field;
        const char* text;
        bool fits;
    } cases[] = {
        {OneOffField::ra_hours, "127", true},      {OneOffField::ra_hours, "128", false},
        {OneOffField::ra_minutes, "0", true},      {OneOffField::ra_minutes, "-1", false},
        {OneOffField::dec_minutes, "127", true},   {OneOffField::dec_minutes, "128", false},
        {OneOffField::ra_seconds, "65.535", true}, {OneOffField::ra_seconds, "65.536", false},
        {OneOffField::dec_degrees, "-127", true},  {OneOffField::dec_degrees, "-128", false},
        {OneOffField::dec_degrees, "127", true},   {OneOffField::dec_degrees, "128", false},
        {OneOffField::dec_seconds, "127.99", true}, {OneOffField::dec_seconds, "128", false},
        {OneOffField::pm_ra, "-1.7928", true},     {OneOffField::pm_ra, "-1.7929", false},
        {OneOffField::pm_ra, "0.7671", true},      {OneOffField::pm_ra, "0.7672", false},
        {OneOffField::pm_dec, "-17.928", true},    {OneOffField::pm_dec, "-17.929", false},
        {OneOffField::pm_dec, "7.671", true},      {OneOffField::pm_dec, "7.672", false},
        {OneOffField::magnitude, "-10", true},     {OneOffField::magnitude, "-10.1", false},
        {OneOffField::magnitude, "15.5", true},    {OneOffField::magnitude, "15.6", false},
    };
    for (const auto& c : cases) EXPECT_EQ(one_off_field_fits(c.field, c.text), c.fits) << c.text;
}

// Reading must not create the file, and the name of an absent record is ten blanks, not an empty
// string.
TEST(OneOffRecord, MissingFileReadsAsZerosAndIsNotCreated) {
    test_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "starcats");
    platform::Files files(dir.path());
    const OneOffStar one = read_one_off_star(files);
    EXPECT_EQ(one.bytes, StarBytes{});
    EXPECT_EQ(one.star.number, -1);
    EXPECT_EQ(one_off_star_name(files), std::string(10, ' '));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "starcats" / "special.dat"));
}

TEST_F(OneOffEditor, ADamagedRecordIsNamedOnTheMenuAndInTheEditor) {
    std::string random;
    // The seventh byte comes out as 247, and 247 - 128 is the 119 degrees of the last case. The
    // full random record breaks both the name rule and the sky rule, so the third case also fixes
    // that the name is reported first.
    for (int i = 0; i < 24; ++i) random += static_cast<char>((i * 167 + 13) & 255);
    const struct { std::string bytes; const char* fault; } cases[] = {
        {"", "is empty"},
        {"abc", "holds 3 of its 24 bytes"},
        {random, "its name holds characters that are no text"},
        {random.substr(0, 14) + "Regulus   ", "its star lies outside the sky (declination 119 degrees)"},
    };
    for (const auto& c : cases) {
        write_record(c.bytes);
        platform::Files files(dir.path());
        // Only the start of the detail is compared, so the report may say more after it.
        EXPECT_EQ(one_off_star_fault(files).detail().substr(0, std::string(c.fault).size()), c.fault)
            << one_off_star_fault(files).message();
        EXPECT_EQ(one_off_star_fault(files).dos_path(), kOneOffFile);
        EXPECT_EQ(one_off_star_name(files), "damaged   ");
    }
    write_record(random.substr(0, 14) + "Regulus   ");
    edit(unchanged());
    // The editor still runs on a damaged record, and row 23 names the fault after a whole pass.
    EXPECT_NE(p->console.row_text(23).find("special.dat its star lies outside the sky"), std::string::npos) << p->console.row_text(23);
    // A sound record and a zero one (not yet entered) are not damaged.
    write_record(std::string(24, '\0'));
    platform::Files files(dir.path());
    // Degrees byte 0 would mean -127, outside the sky, so the all-zero record has to be excepted
    // from that check.
    EXPECT_EQ(one_off_star_fault(files).message(), "");
}

TEST(OneOffRecord, EncodesAsTheEditorDoes) {
    OneOffTexts t{"12", "34", "56.789", "-0 ", "30", "12.5", "-0.0012", "0.25", "6.5"};
    StarBytes previous{};
    previous[13] = 'B';
    const StarBytes b = encode_one_off(t, previous);
    const int want[] = {12, 34, 221, 213, 179, 16, 127, 30, 140, 178, 181, 78, 165, 'B'};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(b[static_cast<size_t>(i)], want[i]) << "B" << i + 1;
}

}  // namespace
}  // namespace zelmar::catalogue
