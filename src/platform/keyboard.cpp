/*
 * Supplies keys from a script instead of a person. parse_key_script turns the text into a list of
 * entries, and ScriptKeys::poll hands them out one per call, keeping an entry in place while its
 * hold time runs. Holding depends on the clock function given to ScriptKeys; without one, each
 * entry is given once.
 */
#include "platform/keyboard.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace zelmar::platform {

// Built from a counted zero byte, because a "\0" literal would convert to an empty string. The
// result is two characters long: kUp gives the bytes 0 and 72.
std::string extended_key(char scan_code) { return std::string(1, '\0') + scan_code; }

std::string ScriptKeys::poll() {
    repeated_ = false;
    if (next_ >= keys_.size()) return {};
    const ScriptedKey& entry = keys_[next_];
    if (entry.hold_seconds <= 0 || !now_) {
        ++next_;
        return entry.key;
    }
    const double now = now_();
    // The hold is timed from the first poll that finds the key, not from the script's start. With
    // 2 seconds first polled at 10.0, a poll at 11.9 repeats the key and one at 12.0 finds it
    // released.
    if (!holding_) {
        holding_ = true;
        hold_until_ = now + entry.hold_seconds;
        return entry.key;
    }
    if (now < hold_until_) {
        repeated_ = true;
        return entry.key;
    }
    // Released: the poll goes on to what follows.
    holding_ = false;
    // Step past the entry before calling again, so the recursion looks at the next one, which may
    // start a hold of its own, or returns "" at the end.
    ++next_;
    return poll();
}

// Reads the script from left to right and stops at the first error, leaving the keys parsed so far
// beside the message. For example, "a{hold 2}{F1}" gives "a" held for 2 seconds and then "1".
ParsedScript parse_key_script(std::string_view script) {
    static const std::map<std::string, std::string> named = {
        {"F1", "1"}, {"F2", "2"}, {"F3", "3"}, {"F4", "4"}, {"F5", "5"}, {"F6", "6"}, {"F7", "7"},
        {"F8", "8"}, {"F9", "9"}, {"ESC", "\x1b"}, {"ENTER", "\r"}, {"BS", "\b"}, {"TAB", "\t"},
        {"UP", extended_key(scan::kUp)}, {"DOWN", extended_key(scan::kDown)},
        {"LEFT", extended_key(scan::kLeft)}, {"RIGHT", extended_key(scan::kRight)},
        {"HOME", extended_key(scan::kHome)}, {"END", extended_key(scan::kEnd)},
        {"INS", extended_key(scan::kInsert)}, {"DEL", extended_key(scan::kDelete)},
        {"PGUP", extended_key(scan::kPageUp)}, {"PGDN", extended_key(scan::kPageDown)},
        {"WAIT", ""},
    };
    ParsedScript out;
    for (size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        if (c != '{') {
            out.keys.push_back({std::string(1, c)});
            continue;
        }
        if (i + 1 < script.size() && script[i + 1] == '{') {
            out.keys.push_back({"{"});
            ++i;
            continue;
        }
        const size_t close = script.find('}', i);
        if (close == std::string_view::npos) {
            out.error = "unclosed key name in the key script at position " + std::to_string(i + 1);
            return out;
        }
        std::string name(script.substr(i + 1, close - i - 1));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        // HOLD adds no entry; it sets the time on the last one, so a second HOLD in a row replaces
        // the first.
        if (name == "HOLD" || name.rfind("HOLD ", 0) == 0) {
            double seconds = 1;
            if (name.size() > 5) {
                try {
                    seconds = std::stod(name.substr(5));
                } catch (const std::exception&) {
                    // An unreadable number becomes -1 so that the check below rejects it along
                    // with zero and negative times.
                    seconds = -1;
                }
            }
            // Written as !(seconds > 0) so that a NaN is refused too.
            if (out.keys.empty() || !(seconds > 0)) {
                out.error = "{" + name + "} must follow a key and give a time in seconds";
                return out;
            }
            out.keys.back().hold_seconds = seconds;
            i = close;
            continue;
        }
        const auto it = named.find(name);
        if (it == named.end()) {
            out.error = "unknown key {" + name + "} in the key script";
            return out;
        }
        out.keys.push_back({it->second});
        i = close;
    }
    return out;
}

}  // namespace zelmar::platform
