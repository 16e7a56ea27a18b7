/*
 * Turns the angle and name texts of a city database into the lines of a city list. Angles are read
 * from the front of a string_view: each helper removes what it recognised, so text left over at
 * the end means the angle is unreadable. Names are decoded one code point at a time, and each
 * yields at most one byte of code page 437. The caller joins the results with city_line.
 */
#include "data/city_places.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

namespace zelmar::data {
namespace {

// One field of an angle: digits with an optional decimal point.
std::optional<double> take_number(std::string_view& s) {
    // Stops at a second point: "12.5.3" yields 12.5 and leaves ".3" in s.
    size_t n = 0;
    bool digits = false, point = false;
    while (n < s.size() && (std::isdigit(static_cast<unsigned char>(s[n])) || (s[n] == '.' && !point))) {
        point = point || s[n] == '.';
        digits = digits || s[n] != '.';
        ++n;
    }
    // A lone point is no number; s is left as it was.
    if (!digits) return std::nullopt;
    // strtod needs a terminated string, which a view into a longer text does not give.
    const double v = std::strtod(std::string(s.substr(0, n)).c_str(), nullptr);
    s.remove_prefix(n);
    return v;
}

void skip_blanks(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

// Drops the mark that may follow a field.
void skip_mark(std::string_view& s, std::span<const std::string_view> marks) {
    // Removes at most one mark, and a missing one is no error, so "51 30" reads like "51:30".
    skip_blanks(s);
    for (const std::string_view mark : marks) {
        if (s.starts_with(mark)) {
            s.remove_prefix(mark.size());
            return;
        }
    }
}

// The degree sign in UTF-8, Latin-1 or code page 437; the minute and second marks as ASCII
// or as primes; a colon between fields.
constexpr std::string_view kDegreeMarks[] = {"\xC2\xB0", "\xB0", "\xF8", ":"};
constexpr std::string_view kMinuteMarks[] = {"'", "\xE2\x80\xB2", ":"};
constexpr std::string_view kSecondMarks[] = {"\"", "\xE2\x80\xB3"};

// Upper case only: a hemisphere letter, never a unit letter.
int hemisphere_sign(char c) {
    switch (c) {
        case 'N': case 'E': return 1;
        case 'S': case 'W': return -1;
        default: return 0;
    }
}

struct Cp437Letter {
    char32_t code;
    char byte;
};

// The accented letters of code page 437, then letters it lacks with their plain form.
constexpr Cp437Letter kLetters[] = {
    {U'Ç', '\x80'}, {U'ü', '\x81'}, {U'é', '\x82'}, {U'â', '\x83'}, {U'ä', '\x84'}, {U'à', '\x85'},
    {U'å', '\x86'}, {U'ç', '\x87'}, {U'ê', '\x88'}, {U'ë', '\x89'}, {U'è', '\x8A'}, {U'ï', '\x8B'},
    {U'î', '\x8C'}, {U'ì', '\x8D'}, {U'Ä', '\x8E'}, {U'Å', '\x8F'}, {U'É', '\x90'}, {U'æ', '\x91'},
    {U'Æ', '\x92'}, {U'ô', '\x93'}, {U'ö', '\x94'}, {U'ò', '\x95'}, {U'û', '\x96'}, {U'ù', '\x97'},
    {U'ÿ', '\x98'}, {U'Ö', '\x99'}, {U'Ü', '\x9A'}, {U'ß', '\xE1'}, {U'á', '\xA0'}, {U'í', '\xA1'},
    {U'ó', '\xA2'}, {U'ú', '\xA3'}, {U'ñ', '\xA4'}, {U'Ñ', '\xA5'},
    {U'Á', 'A'}, {U'À', 'A'}, {U'Â', 'A'}, {U'Ã', 'A'}, {U'ã', 'a'}, {U'ą', 'a'}, {U'ā', 'a'},
    {U'ć', 'c'}, {U'č', 'c'}, {U'Č', 'C'}, {U'ď', 'd'}, {U'È', 'E'}, {U'Ê', 'E'}, {U'ė', 'e'},
    {U'ę', 'e'}, {U'ě', 'e'}, {U'ē', 'e'}, {U'ğ', 'g'}, {U'Í', 'I'}, {U'İ', 'I'}, {U'ı', 'i'},
    {U'ī', 'i'}, {U'ł', 'l'}, {U'Ł', 'L'}, {U'ń', 'n'}, {U'ň', 'n'}, {U'Ó', 'O'}, {U'Ô', 'O'},
    {U'Õ', 'O'}, {U'õ', 'o'}, {U'ø', 'o'}, {U'Ø', 'O'}, {U'ŏ', 'o'}, {U'ő', 'o'}, {U'ō', 'o'},
    {U'ř', 'r'}, {U'ś', 's'}, {U'š', 's'}, {U'Š', 'S'}, {U'ş', 's'}, {U'Ş', 'S'}, {U'ť', 't'},
    {U'ţ', 't'}, {U'Ú', 'U'}, {U'ŭ', 'u'}, {U'ū', 'u'}, {U'ů', 'u'}, {U'ű', 'u'}, {U'ý', 'y'},
    {U'Ý', 'Y'}, {U'ź', 'z'}, {U'ż', 'z'}, {U'ž', 'z'}, {U'Ž', 'Z'},
};

// The next code point of a UTF-8 text; a byte that starts no valid sequence is returned
// as itself (a name in Latin-1 then still comes through).
char32_t next_code_point(std::string_view& s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text is treated as a single byte, which keeps the loop
    // below inside s.
    if (length == 0 || static_cast<size_t>(length) > s.size()) length = 1;
    // The mask keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9 that gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9, é.
    char32_t code = length == 1 ? b0 : b0 & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[static_cast<size_t>(i)]);
        // Only the first byte is consumed here, so the byte that broke the sequence is decoded
        // afresh on the next call.
        if ((b >> 6) != 2) {
            s.remove_prefix(1);
            return b0;
        }
        code = (code << 6) | (b & 0x3F);
    }
    s.remove_prefix(static_cast<size_t>(length));
    return code;
}

}  // namespace

// For "33 52 10 S" the letter sets the sign to -1, the fields add up to 33 + 52/60 + 10/3600 =
// 33.8694, and the result is -33.8694.
std::optional<double> parse_place_angle(std::string_view s) {
    skip_blanks(s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    int sign = 1;
    bool hemisphere = false;
    if (!s.empty() && hemisphere_sign(s.front()) != 0) {
        sign = hemisphere_sign(s.front());
        hemisphere = true;
        s.remove_prefix(1);
        skip_blanks(s);
    } else if (!s.empty() && hemisphere_sign(s.back()) != 0) {
        sign = hemisphere_sign(s.back());
        hemisphere = true;
        s.remove_suffix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    }
    // A hemisphere letter rules out a sign: in "S-33" the minus stays in s and take_number then
    // finds no digits.
    if (!hemisphere && !s.empty() && (s.front() == '-' || s.front() == '+')) {
        sign = s.front() == '-' ? -1 : 1;
        s.remove_prefix(1);
        skip_blanks(s);
    }
    const auto degrees = take_number(s);
    if (!degrees) return std::nullopt;
    double value = *degrees;
    skip_mark(s, kDegreeMarks);
    // Minutes and seconds, each optional, each below 60.
    const std::pair<double, std::span<const std::string_view>> fields[] = {{60.0, kMinuteMarks},
                                                                           {3600.0, kSecondMarks}};
    // Position decides the unit: the first number after the degrees is minutes, the second
    // seconds. Text that ends early leaves the rest at zero.
    for (const auto& [divisor, marks] : fields) {
        skip_blanks(s);
        if (s.empty()) break;
        const auto part = take_number(s);
        if (!part || *part >= 60) return std::nullopt;
        value += *part / divisor;
        skip_mark(s, marks);
    }
    skip_blanks(s);
    if (!s.empty()) return std::nullopt;
    // The sign is applied last so that minutes and seconds lead away from zero: "-0 30" gives
    // -0.5.
    return sign * value;
}

std::string cp437_city_name(std::string_view s) {
    std::string out;
    while (!s.empty()) {
        const char32_t c = next_code_point(s);
        // The comma separates the fields that city_line writes, so one inside a name would read as
        // a further field.
        if (c == ',' || c == '"') {
            out += ' ';
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0x80) {
            continue;  // control characters
        } else {
            // Stands for any letter missing from the table, so an unknown character still takes
            // one place in the name.
            char byte = '?';
            for (const auto& letter : kLetters)
                if (letter.code == c) byte = letter.byte;
            out += byte;
        }
    }
    return out;
}

std::string city_line(double longitude_deg, double latitude_deg, std::string_view cp437_name) {
    char numbers[48];
    // Within the ranges the cities step lets through, the longest text is "-360.0000,-90.0000,",
    // 19 characters, well inside the buffer.
    std::snprintf(numbers, sizeof numbers, "%.4f,%.4f,", longitude_deg, latitude_deg);
    return numbers + std::string(cp437_name) + "\r\n";
}

}  // namespace zelmar::data
