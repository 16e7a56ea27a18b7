/*
 * Checks the five-character field that holds an asteroid number, in both directions between number
 * and text. Up to 99999 the number is in plain digits; above that the first character is a letter
 * or a tilde and the field is packed. Packing gives no text for a number out of range, and the
 * value of a field that holds no number is 0.
 */
#include "elements/asteroid_number.hpp"

#include <gtest/gtest.h>

namespace zelmar::elements {
namespace {

// A leading letter counts ten-thousands, A to Z from 10 and a to z from 36: D6199 is 13 * 10000 +
// 6199. From 620000 a tilde leads four base-62 digits, so ~0010 is 620062 and ~zzzz is 620000 +
// 62^4 - 1 = 15396335.
TEST(AsteroidNumber, PacksAndUnpacksAtTheBoundariesOfEachForm) {
    const struct { long number; const char* text; } cases[] = {
        {1, "1"},
        {433, "433"},
        {99999, "99999"},
        {100000, "A0000"},
        {136199, "D6199"},
        {225088, "M5088"},
        {359999, "Z9999"},
        {360000, "a0000"},
        {619999, "z9999"},
        {620000, "~0000"},
        {620061, "~000z"},
        {620062, "~0010"},
        {kLargestAsteroidNumber, "~zzzz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pack_asteroid_number(c.number).value_or("none"), c.text) << c.number;
        // Unpacking insists on five characters and would refuse a short plain text such as 433.
        if (c.number > kLargestPlainAsteroidNumber) {
            EXPECT_EQ(unpack_asteroid_number(c.text), c.number) << c.text;
            EXPECT_EQ(asteroid_number_value(c.text), static_cast<double>(c.number)) << c.text;
        }
    }
    EXPECT_EQ(kLargestAsteroidNumber, 15396335);
}

TEST(AsteroidNumber, EveryNumberComesBackFromItsField) {
    for (long n = 1; n <= kLargestAsteroidNumber; n += n < 700000 ? 7 : 997) {
        const auto text = pack_asteroid_number(n);
        ASSERT_TRUE(text.has_value()) << n;
        ASSERT_LE(text->size(), 5u) << n;
        ASSERT_EQ(asteroid_number_value(*text), static_cast<double>(n)) << *text;
    }
}

TEST(AsteroidNumber, NumbersTheFieldCannotHoldHaveNoText) {
    for (long n : {0L, -1L, kLargestAsteroidNumber + 1, 99999999L})
        EXPECT_FALSE(pack_asteroid_number(n).has_value()) << n;
}

TEST(AsteroidNumber, PlainFieldsReadAsTheyAlwaysDid) {
    // The shown text loses trailing blanks but keeps leading ones.
    const struct { const char* field; double value; const char* shown; } cases[] = {
        {"433  ", 433, "433"},
        {"  433", 433, "  433"},
        {"00433", 433, "00433"},
        {"     ", 0, ""},
        {"Eros ", 0, "Eros"},      // a letter first but no packed form: no number
        {"A12x4", 0, "A12x4"},
        {"~12 4", 0, "~12 4"},
        {"12.5 ", 12.5, "12.5"},
        {"D6199", 136199, "136199"},
        {"~zzzz", 15396335, "15396335"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asteroid_number_value(c.field), c.value) << c.field;
        EXPECT_EQ(asteroid_number_shown(c.field), c.shown) << c.field;
    }
}

TEST(AsteroidNumber, UnpackTakesFiveDigitsOrAPackedFormOnly) {
    EXPECT_EQ(unpack_asteroid_number("00001"), 1);
    EXPECT_EQ(unpack_asteroid_number("99999"), 99999);
    for (const char* bad : {"", "1", "433  ", " 0001", "A000", "A00000", "~000!", "!0000", "AB000"})
        EXPECT_FALSE(unpack_asteroid_number(bad).has_value()) << '"' << bad << '"';
}

TEST(AsteroidNumber, IdentsShowPackedNumbersInFull) {
    EXPECT_EQ(asteroid_ident_shown("433  Eros           "), "433  Eros           ");
    EXPECT_EQ(asteroid_ident_shown("D6199Eris           "), "136199 Eris         ");
    EXPECT_EQ(asteroid_ident_shown("M5088Gonggong       "), "225088 Gonggong     ");
    // The ident keeps its 20 characters: the longer number and the blank after it push the last
    // two letters of the name out.
    EXPECT_EQ(asteroid_ident_shown("~0000Abcdefghijklmno"), "620000 Abcdefghijklm");
}

}  // namespace
}  // namespace zelmar::elements
