/*
 * Cuts fixed-width observation lines into text fields and copies those fields into an astrometry
 * record. The fields stay text throughout; numbers are read from them only to check ranges and to
 * spot an observatory code of zero. values_from_line accepts whatever stands in the columns, so
 * layout_problem has to pass a line first, and a line that sits off its columns has to go through
 * shifted_line before either. No state is kept between calls.
 */
#include "astrometry/source_line.hpp"

#include <algorithm>
#include <cctype>

#include "ui/number_text.hpp"

namespace zelmar::astrometry {

namespace {

// Columns first..last (1-based) of the line, padded with blanks, as wide as `width`.
std::string columns(std::string_view line, int first, int last, int width) {
    std::string out;
    // Columns past the end of the line give blanks, so a short line never reads out of bounds.
    for (int c = first; c <= last; ++c)
        out.push_back(static_cast<size_t>(c) <= line.size() ? line[static_cast<size_t>(c - 1)] : ' ');
    out.resize(static_cast<size_t>(width), ' ');
    return out;
}

bool digits(std::string_view text) {
    // Without this the loop below would accept an empty text.
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Two digits, then optionally a point and digits, then blanks only: "07.12345", "12.3  ", "05".
bool decimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // Exactly two digits must lead: "5.1" and "123" both fail, while "05." passes.
    if (i != 2) return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    // Blanks may only trail, so "12 3" is refused.
    for (; i < text.size(); ++i)
        if (text[i] != ' ') return false;
    return true;
}

bool blank_at(std::string_view line, int column) {
    return static_cast<size_t>(column) > line.size() || line[static_cast<size_t>(column - 1)] == ' ';
}

}  // namespace

std::string shifted_line(std::string_view line, int shift) {
    // The min keeps substr from throwing when the shift exceeds the length; the result is then
    // empty. A shift of 2 turns "abcd" into "cd", and -2 puts two blanks before it.
    if (shift >= 0) return std::string(line.substr(std::min(line.size(), static_cast<size_t>(shift))));
    return std::string(static_cast<size_t>(-shift), ' ') + std::string(line);
}

SourceValues values_from_line(std::string_view line, std::string_view default_code) {
    SourceValues v;
    v.name = columns(line, 1, 10, 10);
    v.year = columns(line, 16, 19, 4);
    v.month = columns(line, 21, 22, 2);
    v.day = columns(line, 24, 31, 8);
    v.ra_hours = columns(line, 33, 34, 2);
    v.ra_minutes = columns(line, 36, 37, 2);
    v.ra_seconds = columns(line, 39, 44, 6);
    v.dec_degrees = columns(line, 45, 47, 3);
    v.dec_minutes = columns(line, 49, 50, 2);
    v.dec_seconds = columns(line, 52, 56, 5);
    v.observatory_code = columns(line, 78, 80, 3);
    // A code of letters and digits (J75) reads as 0 too, but names an observatory of its own.
    const bool letters = std::any_of(v.observatory_code.begin(), v.observatory_code.end(),
                                     [](unsigned char c) { return std::isalpha(c) != 0; });
    // "000" or three blanks take the default, cut or padded to three characters; "500" and "J75"
    // stay.
    if (!letters && ui::read_number(v.observatory_code) == 0) v.observatory_code = columns(default_code, 1, 3, 3);
    v.weight = "1";
    return v;
}

std::string layout_problem(std::string_view line) {
    if (line.find_first_not_of(' ') == std::string_view::npos) return "an empty line";
    // Column 56 ends the declination. The observatory code in 78-80 may be missing, and
    // values_from_line then uses its default.
    if (line.size() < 56) return "shorter than 56 columns";
    const SourceValues v = values_from_line(line, "");
    if (!digits(v.year)) return "no year in columns 16-19";
    if (!digits(v.month) || ui::read_number(v.month) < 1 || ui::read_number(v.month) > 12)
        return "no month in columns 21-22";
    // The day carries a fraction, so "31.99999" is still valid and the bound is below 32.
    if (!decimal(v.day) || ui::read_number(v.day) < 1 || ui::read_number(v.day) >= 32)
        return "no day in columns 24-31";
    if (!digits(v.ra_hours) || ui::read_number(v.ra_hours) >= 24 || !digits(v.ra_minutes) ||
        ui::read_number(v.ra_minutes) >= 60 || !decimal(v.ra_seconds) || ui::read_number(v.ra_seconds) >= 60)
        return "no right ascension in columns 33-44";
    // The sign is split off because digits() would refuse it: "-05" is tested as '-' and "05".
    const std::string dec_digits = v.dec_degrees.substr(1);
    if ((v.dec_degrees[0] != '+' && v.dec_degrees[0] != '-') || !digits(dec_digits) ||
        ui::read_number(dec_digits) > 90 || !digits(v.dec_minutes) || ui::read_number(v.dec_minutes) >= 60 ||
        !decimal(v.dec_seconds) || ui::read_number(v.dec_seconds) >= 60)
        return "no declination in columns 45-56";
    // Column 45 follows the right ascension seconds directly, so no blank is expected there; the
    // required sign marks that boundary.
    for (int column : {20, 23, 32, 35, 38, 48, 51})
        if (!blank_at(line, column)) return "column " + std::to_string(column) + " is not blank";
    return {};
}

AstrometryRecord record_from_values(const SourceValues& values, std::string_view object_number) {
    AstrometryRecord r;
    // The number comes from the caller; the name cut from columns 1-10 is not carried into the
    // record.
    r.object_number = std::string(object_number);
    r.year = values.year;
    r.month = values.month;
    r.day = values.day;
    r.ra_hours = values.ra_hours;
    r.ra_minutes = values.ra_minutes;
    r.ra_seconds = values.ra_seconds;
    r.dec_degrees = values.dec_degrees;
    r.dec_minutes = values.dec_minutes;
    r.dec_seconds = values.dec_seconds;
    r.observatory_code = values.observatory_code;
    r.weight = values.weight;
    return r;
}

}  // namespace zelmar::astrometry
