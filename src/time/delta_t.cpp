#include "time/delta_t.hpp"

#include <cmath>

#include "ui/number_text.hpp"

namespace zelmar::time {
namespace {

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t'; }

// A word read as a number: a sign, digits with at most one point, an optional exponent.
bool is_number_word(std::string_view w) {
    std::size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < w.size(); ++i) {
        if (w[i] >= '0' && w[i] <= '9') {
            ++digits;
        } else if (w[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'E' || w[i] == 'e' || w[i] == 'D' || w[i] == 'd')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        const std::size_t first = i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
        if (i == first) return false;
    }
    return i == w.size();
}

struct Word {
    std::string_view text;
    long line = 0;           // 1-based line of the text
    bool ends_line = false;  // no other number follows on its line
};

// The numbers of the text one by one, with the line each stands on.
class NumberStream {
public:
    explicit NumberStream(std::string_view text) : text_(text.substr(0, text.find('\x1a'))) {}

    bool at_end() {
        skip_separators();
        return pos_ == text_.size();
    }

    // The next word; false when the text has none left.
    bool next(Word& w) {
        if (at_end()) return false;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !is_separator(text_[pos_])) ++pos_;
        w.text = text_.substr(start, pos_ - start);
        w.line = line_;
        skip_separators();
        w.ends_line = pos_ == text_.size() || line_ != w.line;
        return true;
    }

private:
    void skip_separators() {
        while (pos_ < text_.size() && is_separator(text_[pos_])) {
            // CR LF, LF and a lone CR each end a line.
            if (text_[pos_] == '\n' || (text_[pos_] == '\r' && (pos_ + 1 == text_.size() || text_[pos_ + 1] != '\n')))
                ++line_;
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    long line_ = 1;
};

std::string quoted(std::string_view w) {
    std::string out = "\"";
    for (char c : w.substr(0, 20)) out += (c >= 32 && c < 127) ? c : '?';
    return out + (w.size() > 20 ? "...\"" : "\"");
}

// What is wrong with a pair, or empty.
std::string check_pair(const Word& y, const Word& v, double year, double delta_t) {
    const std::string where = "line " + std::to_string(y.line) + ": ";
    if (!is_number_word(y.text)) return where + "the year " + quoted(y.text) + " is not a number";
    if (!std::isfinite(year) || year != std::floor(year))
        return where + "the year " + quoted(y.text) + " is not a whole number";
    const std::string year_text = std::to_string(static_cast<long long>(std::fabs(year) < 1e15 ? year : 0));
    // A year alone on its line pairs with the next line's year: the pairs are out of step.
    if (v.line != y.line && !v.ends_line) return where + "the year " + quoted(y.text) + " has no Delta T";
    if (!is_number_word(v.text))
        return "line " + std::to_string(v.line) + ": Delta T " + quoted(v.text) + " of " + year_text + " is not a number";
    if (!std::isfinite(delta_t) || std::fabs(delta_t) > kMaxPlausibleDeltaTSeconds)
        return "line " + std::to_string(v.line) + ": Delta T " + quoted(v.text) + " of " + year_text +
               " is not a plausible value (more than a day)";
    return {};
}

}  // namespace

DeltaTLookup lookup_delta_t(std::string_view file_text, float year) {
    NumberStream numbers(file_text);
    do {
        Word y, v;
        if (!numbers.next(y) || !numbers.next(v)) return {true, false, 0, {}};
        const double pair_year = ui::read_number(y.text), value = ui::read_number(v.text);
        std::string bad = check_pair(y, v, pair_year, value);
        if (!bad.empty()) return {false, false, 0, std::move(bad)};
        if (static_cast<float>(pair_year) == year) return {false, true, static_cast<float>(value), {}};
    } while (!numbers.at_end());
    return {false, false, 0, {}};
}

}  // namespace zelmar::time
