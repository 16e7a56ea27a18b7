#pragma once
// The virtual clock of a key script that lets another program's lock go once the program has
// waited for it a given time of that clock: a lock held "a moment longer" without the test
// sleeping or racing the machine's time.
#include "platform/clock.hpp"
#include "test_support/lock_elsewhere.hpp"

namespace zelmar::test_support {

class ReleasingClock final : public platform::Clock {
public:
    ReleasingClock(LockElsewhere& holder, double after_seconds) : holder_(holder), end_(time_.peek() + after_seconds) {}
    double seconds_since_midnight() override { return then_check(time_.seconds_since_midnight()); }
    void pause_seconds(int seconds) override {
        time_.pause_seconds(seconds);
        then_check(0);
    }
    void pause_milliseconds(int milliseconds) override {
        time_.pause_milliseconds(milliseconds);
        then_check(0);
    }
    double monotonic_seconds() override { return then_check(time_.monotonic_seconds()); }
    double peek() const { return time_.peek(); }
    // The virtual seconds since the clock was made.
    double waited() const { return time_.peek() - start_; }

private:
    double then_check(double value) {
        if (time_.peek() >= end_) holder_.release();
        return value;
    }
    platform::VirtualClock time_;
    LockElsewhere& holder_;
    double start_ = time_.peek();
    double end_;
};

}  // namespace zelmar::test_support
