#include "time/delta_t.hpp"

#include "ui/number_text.hpp"

namespace zelmar::time {
namespace {

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t'; }

// The numbers of the text one by one.
class NumberStream {
public:
    explicit NumberStream(std::string_view text) : text_(text.substr(0, text.find('\x1a'))) {}

    bool at_end() {
        while (pos_ < text_.size() && is_separator(text_[pos_])) ++pos_;
        return pos_ == text_.size();
    }

    // The next number; false when the text has none left.
    bool next(float& value) {
        if (at_end()) return false;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !is_separator(text_[pos_])) ++pos_;
        value = static_cast<float>(ui::read_number(text_.substr(start, pos_ - start)));
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

DeltaTLookup lookup_delta_t(std::string_view file_text, float year) {
    NumberStream numbers(file_text);
    do {
        float pair_year = 0, delta_t = 0;
        if (!numbers.next(pair_year) || !numbers.next(delta_t)) return {true, false, 0};
        if (pair_year == year) return {false, true, delta_t};
    } while (!numbers.at_end());
    return {false, false, 0};
}

}  // namespace zelmar::time
