/*
 * Turns JSON text into a tree of JsonValue in one pass. A Parser holds the text and one read
 * position that its methods share: value() looks at the next character that is no blank, picks the
 * kind from it and calls itself for array elements and object members. Strings come out as UTF-8
 * with their escapes resolved, numbers as the characters they were written with. A fault leaves
 * through fail() as a JsonError, so the caller gets a whole tree or none.
 */
#include "data/json_reader.hpp"

#include <cstdint>

namespace zelmar::data {

// The pointer leads into this value's own map, so it is good only while the value lives and keeps
// that member. A member written as null gives a pointer to a value of kind null, not nullptr:
// "absent" and "null" are two tests.
const JsonValue* JsonValue::find(const std::string& key) const {
    if (kind != Kind::object) return nullptr;
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

namespace {

// Recursive descent over the text; depth is bounded so that a hostile file cannot blow the
// stack.
class Parser {
public:
    // Keeps a view, not a copy: the text must outlive the parser.
    explicit Parser(std::string_view text) : s_(text) {}

    // The whole text has to be one value with nothing but blanks around it: "1 2" reads the 1,
    // skips the blank and fails at byte 2.
    JsonValue document() {
        JsonValue v = value(0);
        skip_blanks();
        if (pos_ != s_.size()) fail("text after the JSON value");
        return v;
    }

private:
    // The outermost value has depth 0 and depth 256 is still accepted, so 257 arrays may stand
    // inside one another and the next one fails.
    static constexpr int kMaxDepth = 256;

    [[noreturn]] void fail(const std::string& what) const {
        throw JsonError("JSON: " + what + " at byte " + std::to_string(pos_));
    }

    void skip_blanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    // Moves past blanks but leaves the character itself unread, so callers step over it
    // themselves. Because of the blanks it must not be used inside a string or a number.
    char peek() {
        skip_blanks();
        if (pos_ >= s_.size()) fail("unexpected end");
        return s_[pos_];
    }

    // substr stops at the end of the text, so a word cut short simply compares unequal. What
    // follows the word is not looked at here: in "truex" the x is refused by the caller, which
    // wants a separator or the end.
    void expect_word(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) fail("unknown word");
        pos_ += word.size();
    }

    JsonValue value(int depth) {
        if (depth > kMaxDepth) fail("nesting too deep");
        JsonValue v;
        const char c = peek();
        if (c == '{') {
            v.kind = JsonValue::Kind::object;
            ++pos_;
            // The empty object is settled before the loop, since the loop demands a name on each
            // round. That also refuses a trailing comma: after "," a "}" is no member name.
            if (peek() == '}') {
                ++pos_;
                return v;
            }
            for (;;) {
                if (peek() != '"') fail("member name expected");
                std::string key = string_body();
                if (peek() != ':') fail("':' expected");
                ++pos_;
                // The right side of an assignment is evaluated first (C++17), so the name enters
                // the map only once its value has been read. A repeated name then overwrites the
                // earlier value.
                v.members[std::move(key)] = value(depth + 1);
                const char sep = peek();
                ++pos_;
                if (sep == '}') return v;
                if (sep != ',') fail("',' or '}' expected");
            }
        }
        if (c == '[') {
            v.kind = JsonValue::Kind::array;
            ++pos_;
            if (peek() == ']') {
                ++pos_;
                return v;
            }
            for (;;) {
                // After a trailing comma, value() meets the "]" and fails with "number expected".
                v.items.push_back(value(depth + 1));
                const char sep = peek();
                ++pos_;
                if (sep == ']') return v;
                if (sep != ',') fail("',' or ']' expected");
            }
        }
        if (c == '"') {
            v.kind = JsonValue::Kind::string;
            v.text = string_body();
            return v;
        }
        if (c == 't') {
            expect_word("true");
            v.kind = JsonValue::Kind::boolean;
            v.boolean = true;
            return v;
        }
        if (c == 'f') {
            expect_word("false");
            v.kind = JsonValue::Kind::boolean;
            return v;
        }
        if (c == 'n') {
            expect_word("null");
            return v;
        }
        // Whatever matched no case above is tried as a number, so a stray letter or bracket also
        // ends in "number expected".
        v.kind = JsonValue::Kind::number;
        v.text = number_text();
        return v;
    }

    // Checks the form and copies the characters without converting them, so "-2.50e3" keeps its
    // last zero and no precision is lost. Each group needs at least one digit: ".5", "1." and "1e"
    // fail.
    std::string number_text() {
        const size_t start = pos_;
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        if (!digits()) fail("number expected");
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!digits()) fail("digits expected after '.'");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digits()) fail("digits expected in exponent");
        }
        return std::string(s_.substr(start, pos_ - start));
    }

    // Reads four hex digits from the highest down, moving the sum up four bits for each: "00e9"
    // gives 0, 0, 0xE, then 0xE9. The length test comes first because the loop indexes the text
    // unchecked.
    uint32_t hex4() {
        if (pos_ + 4 > s_.size()) fail("short \\u escape");
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = s_[pos_++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') v |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= static_cast<uint32_t>(h - 'A' + 10);
            else fail("bad \\u escape");
        }
        return v;
    }

    // The lead byte tells how many bytes follow, and each of those carries six bits: 0xE9 becomes
    // 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    static void append_utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // The text of a string whose opening quote is at pos_, escapes resolved, as UTF-8.
    std::string string_body() {
        // Steps over the quote without testing it: callers have already seen it through peek().
        ++pos_;
        std::string out;
        for (;;) {
            if (pos_ >= s_.size()) fail("unterminated string");
            const char c = s_[pos_++];
            if (c == '"') return out;
            // The cast matters where char is signed: bytes of UTF-8 from 0x80 up would be negative
            // there and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) fail("unterminated escape");
            const char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = hex4();
                    // Characters above 0xFFFF are written as two escapes with ten bits in each.
                    // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        const uint32_t low = hex4();
                        if (low < 0xDC00 || low >= 0xE000) fail("bad surrogate pair");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, cp);
                    break;
                }
                default: fail("unknown escape");
            }
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
};

}  // namespace

JsonValue parse_json(std::string_view text) { return Parser(text).document(); }

}  // namespace zelmar::data
