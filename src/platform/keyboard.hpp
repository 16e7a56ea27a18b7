#pragma once
// The keyboard: a non-blocking read of one key. A key is one character, or for extended keys
// a zero byte followed by the scan code. Function keys F1 to F9 arrive as "1" to "9".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmar::platform {

// Scan codes of the extended keys the system uses.
namespace scan {
constexpr char kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
               kPageDown = 81, kInsert = 82, kDelete = 83;
}
std::string extended_key(char scan_code);

class KeySource {
public:
    virtual ~KeySource() = default;
    // One key, or "" when none is waiting.
    virtual std::string poll() = 0;
    // True once a scripted source has given its last key: a wait for a key would never end.
    virtual bool exhausted() const { return false; }
};

// A key script: plain characters are themselves; names in braces are keys ({F1}..{F9},
// {ESC}, {ENTER}, {UP}, {DOWN}, {LEFT}, {RIGHT}, {HOME}, {END}, {INS}, {DEL}, {BS}, {TAB},
// {PGUP}, {PGDN}); {WAIT} is a poll that finds no key; "{{" is a literal brace.
class ScriptKeys final : public KeySource {
public:
    explicit ScriptKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {}
    std::string poll() override;
    bool exhausted() const override { return next_ >= keys_.size(); }

private:
    std::vector<std::string> keys_;  // an empty entry is a {WAIT}
    size_t next_ = 0;
};

// Parses a key script into keys; a bad name gives an error message instead.
struct ParsedScript {
    std::vector<std::string> keys;
    std::string error;
};
ParsedScript parse_key_script(std::string_view script);

}  // namespace zelmar::platform
