#include "data/mpcorb.hpp"

#include <cstdlib>
#include <limits>
#include <string>

#include "elements/asteroid_number.hpp"
#include "ui/number_text.hpp"

namespace zelmar::data {

namespace {

// 'A' to 'Z' give 10 to 35 and 'a' to 'z' 36 to 61. The -1 for other characters fails the month
// and day range checks of unpack_mpc_epoch.
int base62_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

// Columns first..last (1-based, inclusive) of the line, shorter when the line ends early.
std::string_view columns(std::string_view line, size_t first, size_t last) {
    // Without this test a short line would make substr throw or the length wrap round. For columns
    // 9 to 13 of an 11-character line the result is the 3 characters 9 to 11.
    if (line.size() < first) return {};
    return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// A fixed-column decimal field: blanks around the number only, nothing else (no "nan", "inf"
// or hexadecimal "0x1p-1", which strtod would take).
std::optional<double> decimal_field(std::string_view field) {
    if (blank(field) || !ui::holds_one_number(field)) return std::nullopt;
    return ui::read_number(field);
}

}  // namespace

std::optional<MpcDate> unpack_mpc_epoch(std::string_view packed) {
    if (packed.size() != 5 || packed[0] < 'A' || packed[0] > 'Z') return std::nullopt;
    if (packed[1] < '0' || packed[1] > '9' || packed[2] < '0' || packed[2] > '9') return std::nullopt;
    // "K24AH" gives century 20 and year 2024, then A = 10 and H = 17: 2024 October 17.
    const int century = packed[0] - 'A' + 10;
    const int month = base62_digit(packed[3]);
    const int day = base62_digit(packed[4]);
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return MpcDate{century * 100 + (packed[1] - '0') * 10 + (packed[2] - '0'), month, day};
}

std::optional<AsteroidElements> parse_mpcorb_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    // Column 103 ends the last required field, so a shorter line cannot be complete. A number fits
    // columns 1-5; an unnumbered object's longer designation runs on into 6-8.
    if (line.size() < 103 || !blank(columns(line, 6, 8))) return std::nullopt;
    // Columns 1-5 hold the number as the elements file does: five digits or the packed form.
    const auto number = elements::unpack_asteroid_number(columns(line, 1, 5));
    const auto epoch = unpack_mpc_epoch(columns(line, 21, 25));
    const auto h = decimal_field(columns(line, 9, 13));
    const auto m = decimal_field(columns(line, 27, 35));
    const auto w = decimal_field(columns(line, 38, 46));
    const auto node = decimal_field(columns(line, 49, 57));
    const auto incl = decimal_field(columns(line, 60, 68));
    const auto e = decimal_field(columns(line, 71, 79));
    const auto a = decimal_field(columns(line, 93, 103));
    if (!number || !epoch || !h || !m || !w || !node || !incl || !e || !a) return std::nullopt;
    AsteroidElements el = mpc_elements(*number, *m, *w, *node, *incl, *e, *a, *h);
    el.epoch_year = epoch->year;
    el.epoch_month = epoch->month;
    el.epoch_day = epoch->day;  // MPCORB epochs are at 0 h TT
    // The slope is optional: a blank field leaves it empty and the line still counts as read.
    el.slope_g = decimal_field(columns(line, 15, 19));
    // The readable designation, "(1) Ceres" or "(3708) 1974 FV1": the name follows the number.
    std::string_view readable = columns(line, 167, 194);
    // Dropping everything up to ")" leaves " 1974 FV1" of the second form, trimmed below. A line
    // that ends before column 167 yields an empty view, and the name is not set.
    const size_t close = readable.find(')');
    if (close != std::string_view::npos) readable.remove_prefix(close + 1);
    const size_t first = readable.find_first_not_of(' ');
    const size_t last = readable.find_last_not_of(' ');
    if (first != std::string_view::npos) el.name = std::string(readable.substr(first, last - first + 1));
    return el;
}

void NumberedOrbits::keep(AsteroidElements el) {
    const auto [at, fresh] = place_.try_emplace(el.number, orbits_.size());
    if (fresh) orbits_.push_back(std::move(el));
    else orbits_[at->second] = std::move(el);
}

MpcorbOrbits read_mpcorb(std::istream& in) {
    MpcorbOrbits out;
    NumberedOrbits kept;
    std::string line(kLongestMpcorbLine + 1, '\0');
    for (;;) {
        in.getline(line.data(), static_cast<std::streamsize>(line.size()));
        const std::streamsize got = in.gcount();
        if (got == 0 && !in) break;
        ++out.lines;
        if (in.fail() && !in.eof()) {
            // Longer than any line of orbits: the rest of it is passed over unread.
            in.clear();
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            continue;
        }
        // gcount counts the line end that getline took and did not store.
        const auto length = static_cast<size_t>(got - (in.eof() ? 0 : 1));
        auto el = parse_mpcorb_line(std::string_view(line.data(), length));
        if (!el) continue;
        if (const std::string why = impossible_orbit(*el); !why.empty()) {
            out.refused.add(*el, why);
            continue;
        }
        kept.keep(std::move(*el));
        if (in.eof()) break;
    }
    out.numbered = kept.take();
    return out;
}

}  // namespace zelmar::data
