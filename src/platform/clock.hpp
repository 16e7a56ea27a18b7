#pragma once
// The clock: seconds since midnight (0.1 s resolution or better), whole-second pauses and the
// short pauses of polling loops (waits for a lock).
#include <chrono>

namespace zelmar::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds_since_midnight() = 0;
    virtual void pause_seconds(int seconds) = 0;
    virtual void pause_milliseconds(int milliseconds) = 0;
    // Seconds from a fixed instant, never going back, not even at midnight: for the time a
    // run has taken.
    virtual double monotonic_seconds() = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
public:
    double seconds_since_midnight() override;
    void pause_seconds(int seconds) override;
    void pause_milliseconds(int milliseconds) override;
    double monotonic_seconds() override;
};

// The machine's clock, for what has no platform of its own to ask (a command-line run).
Clock& machine_clock();

// The clock of a key script: time stands still except that every reading moves it on by a
// small tick and a pause moves it on at once, so timing loops end and tests never sleep.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start_seconds = 12 * 3600.0, double tick_seconds = 0.01)
        : now_(start_seconds), tick_(tick_seconds) {}
    double seconds_since_midnight() override;
    void pause_seconds(int seconds) override;
    void pause_milliseconds(int milliseconds) override;
    // The same time, counted on past midnight.
    double monotonic_seconds() override;
    void advance(double seconds) { now_ += seconds; }
    // The time without moving it on.
    double peek() const { return now_; }

private:
    double now_;
    double tick_;
};

}  // namespace zelmar::platform
