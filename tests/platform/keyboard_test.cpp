#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "platform/platform.hpp"
#include "test_support/scripted_platform.hpp"

namespace zelmar::platform {
namespace {

TEST(KeyScript, NamesBecomeKeys) {
    // Names are taken in either case, {F2} becomes the character 2, and a doubled brace stands for
    // one brace.
    const auto parsed = parse_key_script("a{F2}{esc}{ENTER}{UP}{{x{WAIT}{BS}{TAB}{DEL}");
    ASSERT_EQ(parsed.error, "");
    // The arrow and delete keys are two bytes, the first of them zero. The length has to be given,
    // since a string built from the bare literal would end at that zero.
    const std::vector<std::string> expected = {"a", "2", "\x1b", "\r", std::string("\0H", 2), "{", "x",
                                               "", "\b", "\t", std::string("\0S", 2)};
    std::vector<std::string> keys;
    for (const auto& k : parsed.keys) keys.push_back(k.key);
    EXPECT_EQ(keys, expected);
}

TEST(KeyScript, BadNamesAreReported) {
    // Four mistakes: an unknown name, a brace that is never closed, a hold without a time, and a
    // hold whose time is not a number.
    EXPECT_NE(parse_key_script("{F10}").error, "");
    EXPECT_NE(parse_key_script("abc{ENTER").error, "");
    EXPECT_NE(parse_key_script("{HOLD}").error, "");
    EXPECT_NE(parse_key_script("+{HOLD x}").error, "");
}

TEST(KeyScript, AUsedUpScriptFindsNoKey) {
    ScriptKeys keys(parse_key_script("x{WAIT}").keys);
    EXPECT_FALSE(keys.exhausted());
    EXPECT_EQ(keys.poll(), "x");
    // An empty answer does not by itself mean the end of the script: {WAIT} uses up one poll and
    // gives no key. Only exhausted() tells the two apart.
    EXPECT_EQ(keys.poll(), "");  // the {WAIT}
    EXPECT_TRUE(keys.exhausted());
    EXPECT_EQ(keys.poll(), "");
}

TEST(KeyScript, AHeldKeyRepeatsUntilItsTimeIsUp) {
    const auto parsed = parse_key_script("+{HOLD 0.5}x");
    ASSERT_EQ(parsed.error, "");
    // The hold is joined to the key in front of it, giving one entry with a time and not two
    // entries.
    EXPECT_EQ(parsed.keys[0], (ScriptedKey{"+", 0.5}));
    VirtualClock clock(0, 0.01);
    ScriptKeys keys(parsed.keys, [&] { return clock.peek(); });
    int repeats = 0;
    std::string key;
    while ((key = keys.poll()) == "+") {
        ++repeats;
        clock.advance(0.1);
    }
    EXPECT_EQ(key, "x");
    EXPECT_EQ(repeats, 5);  // down at 0, 0.1, ... 0.4 s; released at 0.5 s
    EXPECT_TRUE(keys.exhausted());
}

// The keys of a terminal, which cannot tell a held key's repeats from the key typed again.
class TypedKeys final : public KeySource {
public:
    explicit TypedKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {}
    std::string poll() override { return next_ < keys_.size() ? keys_[next_++] : std::string(); }

private:
    std::vector<std::string> keys_;
    size_t next_ = 0;
};

TEST(TakeRepeat, OnlyTheRepeatsOfTheHeldKeyAreTakenAndAnyOtherKeyWaits) {
    // Under a script only {HOLD} repeats a key: "++" is two presses.
    auto p = test_support::scripted_platform("/nonexistent", "+{HOLD 0.3}x++");
    EXPECT_EQ(p->poll_key(), "+");
    int repeats = 0;
    while (p->take_repeat("+")) {
        ++repeats;
        p->seconds_since_midnight();  // the virtual clock moves on at each reading
    }
    EXPECT_GT(repeats, 0);
    EXPECT_FALSE(p->take_repeat("x"));  // found before: still no repeat
    EXPECT_EQ(p->poll_key(), "x");      // and still there for the next read
    EXPECT_EQ(p->poll_key(), "+");
    EXPECT_FALSE(p->take_repeat("+"));
    EXPECT_EQ(p->wait_key(), "+");
    EXPECT_THROW(p->wait_key(), ScriptEnded);

    // From a terminal the same key again may be a repeat; another key is left waiting.
    Platform t("/nonexistent", std::make_unique<HeadlessDisplay>(),
               std::make_unique<TypedKeys>(std::vector<std::string>{"+", "+", "4"}), std::make_unique<VirtualClock>());
    EXPECT_EQ(t.poll_key(), "+");
    EXPECT_TRUE(t.take_repeat("+"));
    EXPECT_FALSE(t.take_repeat("+"));
    EXPECT_EQ(t.wait_key(), "4");
}

TEST(VirtualClock, ReadingsMoveOnAndPausesJumpAhead) {
    VirtualClock clock(100.0, 0.01);
    const double a = clock.seconds_since_midnight();
    const double b = clock.seconds_since_midnight();
    EXPECT_NEAR(b - a, 0.01, 1e-9);
    clock.pause_seconds(3);
    // The pause adds 3 seconds and the reading itself another 0.01.
    EXPECT_NEAR(clock.seconds_since_midnight() - b, 3.01, 1e-9);
    VirtualClock late(86399.995, 0.01);
    // The clock steps before it answers: 86399.995 + 0.01 is 86400.005, which reads as 0.005. The
    // next reading adds a further step, hence the 86400.015 below.
    EXPECT_LT(late.seconds_since_midnight(), 1.0);  // past midnight the reading starts again
    // The monotonic reading of the same clock counts on past midnight.
    EXPECT_NEAR(late.monotonic_seconds(), 86400.015, 1e-9);
    late.pause_seconds(2);
    EXPECT_NEAR(late.monotonic_seconds(), 86402.025, 1e-9);
}

TEST(SystemClock, TheMonotonicReadingNeverGoesBack) {
    SystemClock clock;
    double last = clock.monotonic_seconds();
    for (int i = 0; i < 1000; ++i) {
        const double now = clock.monotonic_seconds();
        // Equal readings are allowed, since two calls may fall within one tick of the clock.
        EXPECT_GE(now, last);
        last = now;
    }
}

}  // namespace
}  // namespace zelmar::platform
