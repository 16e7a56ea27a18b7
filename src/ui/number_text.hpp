#pragma once
// Numbers as text, the one way every screen, printout and file of the program writes and reads
// them: number templates ("##.###", "+.####", "\   \"), the decimal text of a number printed
// without a template (" 2000", " 1.25", " .5") and the value of a typed or stored text.
//
// Rounding, once for all writers: a number is first taken to 16 significant digits (its 64-bit
// decimal text), and that decimal is rounded half away from zero. So 2.5 under "#" is "3",
// -2.5 is "-3", 0.125 under "#.##" is "0.13", and 2.675 (2.67499999999999982 as a double) is
// "2.68" because its 16-digit decimal is 2.675000000000000. A 32-bit value is passed as
// double(value) and rounds on its own binary value: 2.675f is 2.67499995... and gives "2.67".
#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace zelmar::ui {

// One value for a template field, in the order of the fields: a number for a "#" run, a text
// for a "\  \" run.
struct UsingValue {
    // Any arithmetic type, so that a literal 0 is a number and not a null text.
    template <typename T>
        requires std::is_arithmetic_v<T>
    UsingValue(T n) : is_text(false), number(static_cast<double>(n)) {}
    UsingValue(const char* t) : is_text(true), text(t) {}
    UsingValue(std::string_view t) : is_text(true), text(t) {}
    UsingValue(const std::string& t) : is_text(true), text(t) {}

    bool        is_text;
    double      number = 0;
    std::string text;
};

// Writes `values` under the template. Characters are copied, except:
//   - a run of "#" with one optional "." (".##", "##.", "##.##") is a number: rounded to the
//     decimals after the point, right-aligned in the places before it, blanks on the left;
//   - a "+" right before such a run is one more place, for the sign "+" or "-". The sign
//     stands next to the first digit, not at the left end of the field: "+###" gives "  +5"
//     (without "+" a negative number takes one "#" place for its "-": "###" gives " -5");
//   - with at least one place before the point a number below 1 in size shows "0" there
//     (" 0.500"), but only when it fits: "#.##" gives "-.50" for -0.5; "+.###" shows none;
//   - a number that does not fit is written in full behind a "%" ("%12345", "%-123.46"),
//     which lengthens the output and shifts what follows;
//   - "\", blanks, "\" is a text field as wide as the run, cut or padded on the right.
// The sign is that of the value before rounding, so -0.001 under "##.##" gives "-0.00"
// (-0.0 counts as not negative). A value that is not finite is written as "%nan", "%inf",
// "%-inf" (with "+" for a sign place).
// More values than fields start the template again from its beginning; when the values run
// out, the output ends in front of the next field. A number given for a text field or a text
// for a number field is a programming error: std::invalid_argument.
std::string format_using(std::string_view tmpl, std::span<const UsingValue> values);
std::string format_using(std::string_view tmpl, std::initializer_list<UsingValue> values);

// The template with its one number field filled: apply_template("##.###", 0.5) == " 0.500".
std::string apply_template(std::string_view tmpl, double value);

// A digit picture in which "0" is a place that always shows a digit and "#" one that shows a
// digit only when it counts (no leading zeros, no trailing zeros after the point): "#0.0 " is
// at least one digit before the point and one after, then a blank ("3.5 ", "12.3 ", "0.0 "),
// "###.0" one decimal with no zero before the point (".5", "12.3"), "#####" whole units
// ("12", and "" for 0). The output is as long as the number needs (callers right-align it
// themselves); there is no "%". Rounded as the templates, "-" in front when negative. The
// digit places must form one block; characters before it are written before the number,
// all others after it.
std::string format_picture(std::string_view picture, double value);

// The decimal text of a number: its shortest decimal form with up to 7 significant digits
// (32-bit) or 16 (64-bit), rounded half away from zero, a blank in front when not negative
// and "-" when negative. As the suite's BASIC wrote numbers: no 0 before the point (" .5",
// "-.25"), and exponent form when the fixed form would need more digits than the value has
// significance for: " 1E+07", " 1.234568E+07", " 3.333333E-02" for 1/30 but " .0000001" for
// 1E-7; 64-bit values take "D" for their exponent (" 1D+16"). Whole numbers of an integer
// type are written in full (" 24515440"). Values that are not finite, which the program
// never prints, give " NaN", " Inf" and "-Inf".
std::string decimal_text(float value);
std::string decimal_text(double value);
std::string decimal_text(long long value);
template <std::integral T>
std::string decimal_text(T value) {
    return decimal_text(static_cast<long long>(value));
}

// The value of a text: leading blanks are skipped, then the longest prefix that forms a
// decimal number is read: an optional sign, digits with an optional point (at least one
// digit), and an optional exponent "E", "e", "D" or "d" with an optional sign and at least
// one digit. A text without such a prefix reads as 0 ("", "abc", "+", "."); "1e" reads as
// 1, "-.5" as -0.5, "12 30" as 12, "1,5" as 1. Values too large for a double read as
// +-infinity, too small as 0.
double read_number(std::string_view text);

// Whether the text is one decimal number in full, in the form read_number takes, with nothing
// but blanks before and after it; an all-blank text is the 0 of an empty field. "abc", "nan",
// "inf", "0x1p-1" and "1.5abc" are not: read_number makes them 0, 0, 0, 0 and 1.5.
bool holds_one_number(std::string_view text);

}  // namespace zelmar::ui
