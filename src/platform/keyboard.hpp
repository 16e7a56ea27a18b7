#pragma once
// The keyboard: a non-blocking read of one key. A key is one character, or for extended keys
// a zero byte followed by the scan code. Function keys F1 to F9 arrive as "1" to "9".
#include <functional>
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
    // Whether the key the last poll gave may be the auto-repeat of a key held down. A terminal
    // cannot tell a repeat from the same key typed again quickly: any key may be one.
    virtual bool last_key_may_repeat() const { return true; }
};

// One entry of a key script: a key ("" for a poll that finds none), held down for
// hold_seconds when that is more than 0 (every poll then finds it again until the time is up).
struct ScriptedKey {
    std::string key;
    double hold_seconds = 0;
    bool operator==(const ScriptedKey&) const = default;
};

// A key script: plain characters are themselves; names in braces are keys ({F1}..{F9},
// {ESC}, {ENTER}, {UP}, {DOWN}, {LEFT}, {RIGHT}, {HOME}, {END}, {INS}, {DEL}, {BS}, {TAB},
// {PGUP}, {PGDN}); {WAIT} is a poll that finds no key; "{{" is a literal brace;
// {HOLD n} keeps the key before it held down for n seconds (1 without n), as auto-repeat.
class ScriptKeys final : public KeySource {
public:
    // now: the time a held key is measured against (the virtual clock, read without moving it).
    ScriptKeys(std::vector<ScriptedKey> keys, std::function<double()> now = {})
        : keys_(std::move(keys)), now_(std::move(now)) {}
    std::string poll() override;
    bool exhausted() const override { return next_ >= keys_.size(); }
    // Only {HOLD n} repeats a key: the polls after the first that find it still held.
    bool last_key_may_repeat() const override { return repeated_; }

private:
    std::vector<ScriptedKey> keys_;
    std::function<double()> now_;
    size_t next_ = 0;
    bool holding_ = false;
    bool repeated_ = false;
    double hold_until_ = 0;
};

// Parses a key script into keys; a bad name gives an error message instead.
struct ParsedScript {
    std::vector<ScriptedKey> keys;
    std::string error;
};
ParsedScript parse_key_script(std::string_view script);

}  // namespace zelmar::platform
