/*
 * Tests the asteroid range part of Menu 3 by playing scripted keys through the menu and then
 * checking both the settings and the text on the screen. The fixtures write element files of
 * different shapes: numbers with gaps, a long run, large numbers and none at all. Within a test
 * the expected values show each run starting again from the whole file, so the bounds reached by
 * one run do not carry into the next.
 */
#include <gtest/gtest.h>

#include "app/asteroid_range.hpp"
#include "app/menu_fixture.hpp"

namespace zelmar::app {
namespace {

// Forty records whose numbers differ from their indexes, so a mix-up of the two shows, and with
// gaps, so that a number can be missing from the file.
class RangeTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        with_catalogue(true);
        std::vector<long> numbers;
        for (long n = 1; n <= 40; ++n) numbers.push_back(n * 3);  // record i holds asteroid 3 i
        with_asteroids(numbers);
    }
};

TEST_F(RangeTest, StartsWithTheWholeFile) {
    run("");
    EXPECT_EQ(settings.record_count, 40);
    EXPECT_EQ(settings.first_index, 1);
    EXPECT_EQ(settings.last_index, 40);
    EXPECT_EQ(settings.first_ident, "3    Rock3          ");
    EXPECT_EQ(at(17, 11, 20), "3    Rock3          ");
    EXPECT_EQ(at(18, 11, 20), "120  Rock120        ");
    // Diameters 10 .. 400 km: 38 of them are 24 km or more.
    EXPECT_EQ(settings.qualifying_count, 38);
    // The default limit of 24 km leaves out only records 1 and 2, with 10 and 20 km.
    EXPECT_EQ(at(21, 30, 6), "   38 ");
}

TEST_F(RangeTest, SinglePressesStepByOneAndStayInTheFile) {
    const struct { std::string keys; long first, last; } cases[] = {
        {press("+") + press("+"), 3, 40},
        {press("-"), 1, 40},                                   // never below 1
        {press("<") + press("<") + press("<"), 1, 37},
        {press(">"), 1, 40},                                   // never above the count
    };
    for (const auto& c : cases) {
        run(c.keys);
        EXPECT_EQ(settings.first_index, c.first) << c.keys;
        EXPECT_EQ(settings.last_index, c.last) << c.keys;
    }
    run(press("+"));
    EXPECT_EQ(at(17, 11, 20), "6    Rock6          ");
}

TEST_F(RangeTest, KeysTypedAheadAreKeptAndOnlyAHeldKeyRepeats) {
    // Three presses typed quickly are three steps, and a key typed after a range key is the
    // menu's next key: only {HOLD} makes repeats.
    run("+++");
    EXPECT_EQ(settings.first_index, 4);
    run("+{F3}>");
    EXPECT_EQ(settings.first_index, 2);
    EXPECT_TRUE(settings.use_one_off_catalogue);
    run("<<{F5}ab{ENTER}{F3}");
    EXPECT_EQ(settings.last_index, 38);
    // The extension comes back with the full three characters of its field, so "ab" keeps a
    // trailing blank.
    EXPECT_EQ(settings.occelmnt_extension, "ab ");
    EXPECT_TRUE(settings.use_one_off_catalogue);
}

// Three hundred records leave room for steps of 10 before the end of the file stops them; here
// index and asteroid number are the same.
class LongFileTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        with_catalogue(true);
        std::vector<long> numbers;
        for (long n = 1; n <= 300; ++n) numbers.push_back(n);
        with_asteroids(numbers);
    }
};

TEST_F(LongFileTest, HoldingAKeySpeedsUpAfterHalfASecond) {
    // Every step takes a little over 0.1 s; after 0.5 s the step is 10.
    run("+{HOLD 0.45}" + press(""));
    const long slow = settings.first_index;
    // From record 1, 0.45 s at a little over 0.1 s a step allows three to five single steps, hence
    // 4 to 6.
    EXPECT_GE(slow, 4);
    EXPECT_LE(slow, 6);
    run("+{HOLD 1.0}" + press(""));
    EXPECT_GT(settings.first_index, slow + 10);
    // Both runs start at record 1 and make the same single steps before the speed changes, so what
    // the longer one adds is whole tens.
    EXPECT_EQ((settings.first_index - slow) % 10, 0) << settings.first_index << " " << slow;
    run("+{HOLD 5}" + press(""));
    EXPECT_EQ(settings.first_index, 300);  // stops at the last record
    EXPECT_EQ(settings.last_index, 300);
}

TEST_F(RangeTest, TheBoundsDragEachOther) {
    // "+" past the last record drags the last up with it; "<" below the first drags it down.
    run(press("<") + press("<") + std::string("+{HOLD 5}") + press(""));
    EXPECT_EQ(settings.first_index, 40);
    EXPECT_EQ(settings.last_index, 40);
    run("<{HOLD 1}" + press(""));
    EXPECT_LT(settings.last_index, 40);
    EXPECT_EQ(settings.first_index, 1);
    // Three "+" put the first record at 4; the held "<" passes it and takes it down to 1.
    run(press("+") + press("+") + press("+") + "<{HOLD 5}" + press(""));
    EXPECT_EQ(settings.last_index, 1);
    EXPECT_EQ(settings.first_index, 1);
    EXPECT_EQ(settings.first_ident, settings.last_ident);
}

TEST_F(RangeTest, OneAsteroidByNumber) {
    run("s51{ENTER}");
    // 51 is 3 times 17, so it stands in record 17. 52 is no multiple of 3, and a number that is
    // not found gives the whole file again.
    EXPECT_EQ(settings.first_index, 17);
    EXPECT_EQ(settings.last_index, 17);
    EXPECT_EQ(at(20, 33, 8), "        ");  // the field is blanked
    EXPECT_EQ(at(18, 11, 5), "51   ");
    run("s52{ENTER}");
    EXPECT_EQ(settings.first_index, 1);
    EXPECT_EQ(settings.last_index, 40);
}

// The numbers lie on both sides of the points where the notation changes: 99999 is the last with
// five digits, 619999 the last packed with a leading letter, and 15396335 the largest the packed
// form can hold.
class PackedNumbersTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        with_catalogue(true);
        with_asteroids({5, 99999, 100000, 136199, 619999, 620000, 15396335});
    }
};

TEST_F(PackedNumbersTest, OneAsteroidByItsNumberTypedPlainOrPacked) {
    // In "D6199" the D stands for 13, giving 136199. The shown text is cut or padded to 20
    // characters: a five-digit number touches the name, and the longest one costs the name its
    // last digit. Index 0 marks a number that must not be found.
    const struct { const char* keys; long index; const char* shown; } cases[] = {
        {"s136199{ENTER}", 4, "136199 Rock136199   "},
        {"sD6199{ENTER}", 4, "136199 Rock136199   "},
        {"s99999{ENTER}", 2, "99999Rock99999      "},
        {"s100000{ENTER}", 3, "100000 Rock100000   "},
        {"s620000{ENTER}", 6, "620000 Rock620000   "},
        {"s15396335{ENTER}", 7, "15396335 Rock1539633"},
        {"s136198{ENTER}", 0, nullptr},  // not in the file
    };
    for (const auto& c : cases) {
        run(c.keys);
        if (c.index == 0) {
            EXPECT_EQ(settings.first_index, 1) << c.keys;
            EXPECT_EQ(settings.last_index, 7) << c.keys;
            continue;
        }
        EXPECT_EQ(settings.first_index, c.index) << c.keys;
        EXPECT_EQ(settings.last_index, c.index) << c.keys;
        EXPECT_EQ(at(17, 11, 20), c.shown) << c.keys;
        EXPECT_EQ(at(18, 11, 20), c.shown) << c.keys;
        EXPECT_EQ(at(17, 32, 3), "to:") << c.keys;
        EXPECT_EQ(at(20, 33, 8), "        ") << c.keys;
    }
}

TEST_F(PackedNumbersTest, StepsShowThePackedNumbersInFull) {
    // The range becomes records 3 to 6 of the seven.
    run(press("+") + press("+") + press("<"));
    EXPECT_EQ(at(17, 11, 20), "100000 Rock100000   ");
    EXPECT_EQ(at(18, 11, 20), "620000 Rock620000   ");
}

TEST_F(RangeTest, MinimumDiameter) {
    run("d{DEL}{DEL}{DEL}0{ENTER}");
    EXPECT_EQ(settings.qualifying_count, 40);
    EXPECT_EQ(at(21, 30, 6), "   40 ");
    run("d501{ENTER}250{ENTER}");  // 501 is asked for again
    EXPECT_EQ(settings.min_diameter_km, 250);
    // Record i has a diameter of 10 i km, so 250 km and more is met by records 25 to 40, which are
    // 16.
    EXPECT_EQ(settings.qualifying_count, 16);
    // Column 33 holds the first digit of the two-digit count, in the area that starts at column
    // 30.
    EXPECT_EQ(p->console.cell(21, 33).bg, 2);
}

TEST_F(RangeTest, ABlankDiameterCountsOnlyForZero) {
    platform::Files files(root.path());
    auto r = elements::read_record(files, 5);
    r.diameter_km = "   ";
    EXPECT_FALSE(elements::write_record(files, 5, r));
    run("d{DEL}{DEL}{DEL}0{ENTER}");
    EXPECT_EQ(settings.qualifying_count, 40);
    run("d{DEL}{DEL}{DEL}1{ENTER}");
    // Only record 5, whose diameter was blanked in the file, drops out at 1 km; the smallest of
    // the others has 10 km.
    EXPECT_EQ(settings.qualifying_count, 39);
}

TEST_F(RangeTest, EditorAndSortComeBackToARedrawnMenu) {
    // F6: add asteroid 2 at the end, quit; the count grows and the menu is whole again.
    run("{F6}a2{ENTER}Two{ENTER}2000{ENTER}0{ENTER}2024{ENTER}1{ENTER}1{ENTER}1{ENTER}1{ENTER}1{ENTER}"
        "0.1{ENTER}2{ENTER}5{ENTER}5{ENTER}.15{ENTER}100{ENTER}y{ENTER}q" + press(""));
    // The count takes in the new record, but the last index is not moved on to it.
    EXPECT_EQ(settings.record_count, 41);
    EXPECT_EQ(p->console.rows(), 50);
    EXPECT_EQ(at(2, 3, 8), " Menu 3 ");
    EXPECT_EQ(at(18, 11, 20), "120  Rock120        ");  // the range still ends where it did
    // F7: the file holds 3, 6, ... 120, so the new asteroid 2 sorts to the front.
    run("{F7}");
    EXPECT_EQ(at(2, 3, 8), " Menu 3 ");
    platform::Files files(root.path());
    EXPECT_EQ(elements::read_record(files, 1).number, "2    ");
    // Asteroid 120 was record 40 and moves up by one because asteroid 2 now stands before it.
    EXPECT_EQ(elements::find_record_by_number(files, 120), 41);
}

// No asteroids are written, so the menu opens without a single record.
class EmptyElementsTest : public MenuFixture {};

TEST_F(EmptyElementsTest, AnEmptyFileLeavesNoRangeAndTheMenuWorks) {
    with_catalogue(true);
    // Stepping and searching have nothing to act on here; F3 comes last to show that the menu
    // still answers after them.
    run(press("+") + press(">") + "s5{ENTER}{F3}");
    EXPECT_EQ(settings.record_count, 0);
    // Index 0 stands for no range, as records count from 1.
    EXPECT_EQ(settings.first_index, 0);
    EXPECT_EQ(settings.last_index, 0);
    EXPECT_TRUE(settings.use_one_off_catalogue);
    EXPECT_EQ(at(17, 11, 20), std::string(20, ' '));
}

}  // namespace
}  // namespace zelmar::app
