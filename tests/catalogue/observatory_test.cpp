/*
 * Checks the observatory data at three levels: the six bytes of a record, the place of a record in
 * its file, and the editor that fills it from typed keys. The fixture gives its tests a temporary
 * data tree. There edit() runs the editor on a key script and leaves the screen in p, while
 * stored() reads through a separate Files object, so stored values are checked as they reached the
 * disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "catalogue/observatory.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::catalogue {
namespace {

TEST(ObservatoryBytes, SixBytesLittleEndianSigned) {
    const struct {
        ObservatoryRecord record;
        const char* bytes;
    } cases[] = {
        {{0, 0, 0}, "\0\0\0\0\0\0"},
        {{-1000, -298, 128}, "\x18\xFC\xD6\xFE\x80\x00"},
        {{20453, -401, -144}, "\xE5\x4F\x6F\xFE\x70\xFF"},
        {{32767, -32768, 1}, "\xFF\x7F\x00\x80\x01\x00"},
    };
    for (const auto& c : cases) {
        // The length is given because the texts hold zero bytes, at which a string built from the
        // pointer alone would end.
        const std::string bytes(c.bytes, 6);
        EXPECT_EQ(encode_observatory(c.record), bytes);
        EXPECT_EQ(decode_observatory(bytes), c.record);
    }
}

class ObservatoryFile : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir.path() / "asteroid"); }
    std::string file_bytes() {
        std::ifstream in(dir.path() / "asteroid" / "observty.iau", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ObservatoryRecord stored(int code) { return read_observatory(files, code); }
    void edit(const std::string& keys) {
        p = test_support::scripted_platform(dir.path(), keys);
        edit_observatories(*p);
    }
    // Columns count from 1, as on the screen, while substr counts from 0.
    std::string screen_at(int row, int column, int width) { return p->console.row_text(row).substr(column - 1, width); }

    // Must stay declared before files, which is built from its path.
    test_support::TempDir dir;
    platform::Files files{dir.path()};
    std::unique_ptr<platform::Platform> p;
};

TEST_F(ObservatoryFile, CodeKIsRecordKPlusOneAndPastTheEndReadsZeros) {
    EXPECT_FALSE(write_observatory(files, 2, {100, -200, 300}));
    EXPECT_EQ(file_bytes().size(), 18u);
    // Record 2 starts at byte 2 * 6 = 12; the twelve bytes before it belong to codes 0 and 1, and
    // code 0 reads as zeros.
    EXPECT_EQ(file_bytes().substr(12), encode_observatory({100, -200, 300}));
    EXPECT_EQ(stored(2), (ObservatoryRecord{100, -200, 300}));
    EXPECT_EQ(stored(0), ObservatoryRecord{});
    EXPECT_EQ(stored(568), ObservatoryRecord{}) << "beyond the end of the file";
}

TEST_F(ObservatoryFile, EditorStorageRules) {
    // 350 degrees east is stored west of Greenwich; rho cos phi' 0.7 as -298.
    edit("568{ENTER}350     {ENTER}0.7   {ENTER}-0.3  {ENTER}yn");
    EXPECT_EQ(stored(568), (ObservatoryRecord{-1000, -298, 128}));
    EXPECT_EQ(screen_at(1, 20, 21), "Edit Observatory Data");
    EXPECT_EQ(screen_at(6, 1, 31), "        I.A.U. Observatory Code");
    EXPECT_EQ(p->console.char_at(2, 80), 205);

    // Shown again: +350.000 and +.6990 (-298 / -426.35); entered unchanged, nothing moves.
    edit("568{ENTER}{ENTER}{ENTER}{ENTER}yn");
    // The four decimals shown are enough to come back to the same integers: .6990 * -426.35 is
    // -298.02 and -.3002 * -426.35 is 127.99.
    EXPECT_EQ(stored(568), (ObservatoryRecord{-1000, -298, 128}));
    edit("568{ENTER}{ESC}n");
    EXPECT_EQ(screen_at(11, 35, 8), "+350.000");
    EXPECT_EQ(screen_at(13, 35, 6), "+.6990");
    EXPECT_EQ(screen_at(15, 35, 6), "-.3002");
}

TEST_F(ObservatoryFile, EditorAsksAgainForValuesOutOfRange) {
    // Longitude 361, rho cos 1.0 (-426.35 is below -426) and -0.1 (a positive product), rho
    // sin 1.0: each is asked for again, and the value after it is stored.
    edit("100{ENTER}361     {ENTER}-361    {ENTER}204.5278{ENTER}1.0   {ENTER}-0.1  {ENTER}0.9408{ENTER}"
         "1.0   {ENTER}0.3388{ENTER}yn");
    // 204.5278 * 100 rounds to 20453, which fits sixteen signed bits; the 35000 of 350 degrees
    // would not. 0.9408 and 0.3388 times -426.35 round to -401 and -144.
    EXPECT_EQ(stored(100), (ObservatoryRecord{20453, -401, -144}));
}

// After the third value the editor takes y, n or q. The key after y or q, or after Escape, answers
// whether another observatory follows, so the scripts end in n.
TEST_F(ObservatoryFile, EditorAnswersAndBackwardsKeys) {
    EXPECT_FALSE(write_observatory(files, 7, {500, -300, 100}));
    const struct {
        const char* what;
        const char* keys;
        ObservatoryRecord result;
    } cases[] = {
        {"q leaves the record as it was", "007{ENTER}10      {ENTER}{ENTER}{ENTER}qn", {500, -300, 100}},
        {"n goes back to the longitude", "007{ENTER}10      {ENTER}{ENTER}{ENTER}n20      {ENTER}{ENTER}{ENTER}yn",
         {2000, -300, 100}},
        {"Escape in the longitude goes to the closing question", "007{ENTER}{ESC}n", {500, -300, 100}},
        {"Up in rho cos goes back to the longitude",
         "007{ENTER}10      {ENTER}{UP}30      {ENTER}{ENTER}{ENTER}yn", {3000, -300, 100}},
        {"Up in rho sin goes back to rho cos", "007{ENTER}{ENTER}0.5   {ENTER}{UP}0.6   {ENTER}{ENTER}yn",
         {500, -256, 100}},
        {"another observatory", "007{ENTER}{ENTER}{ENTER}{ENTER}yy008{ENTER}1       {ENTER}{ENTER}{ENTER}yn",
         {500, -300, 100}},
    };
    for (const auto& c : cases) {
        // Written afresh because the cases that answer y can change record 7.
        EXPECT_FALSE(write_observatory(files, 7, {500, -300, 100}));
        edit(c.keys);
        EXPECT_EQ(stored(7), c.result) << c.what;
    }
    EXPECT_EQ(stored(8), (ObservatoryRecord{100, 0, 0})) << "the second observatory of the last case";
}

}  // namespace
}  // namespace zelmar::catalogue
