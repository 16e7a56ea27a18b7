/*
 * Provides real time through SystemClock and simulated time through VirtualClock. The virtual one
 * keeps a single counter that readings and pauses both advance, so its two kinds of reading stay
 * in step and nothing sleeps.
 */
#include "platform/clock.hpp"

#include <cmath>
#include <ctime>
#include <thread>

namespace zelmar::platform {

double SystemClock::seconds_since_midnight() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Whole seconds and fraction come from the same instant; a second look at the clock could fall
    // in the next second.
    const double frac =
        std::chrono::duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

void SystemClock::pause_seconds(int seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void SystemClock::pause_milliseconds(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Clock& machine_clock() {
    static SystemClock clock;
    return clock;
}

double SystemClock::monotonic_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double VirtualClock::seconds_since_midnight() {
    // Moved on before reading: with the defaults the first answer is 43200.01. now_ itself is not
    // wrapped, because monotonic_seconds must pass midnight.
    now_ += tick_;
    // Like the real one, the reading starts again at midnight.
    return std::fmod(now_, 86400.0);
}

double VirtualClock::monotonic_seconds() {
    now_ += tick_;
    return now_;
}

void VirtualClock::pause_seconds(int seconds) {
    if (seconds > 0) now_ += seconds;
}

void VirtualClock::pause_milliseconds(int milliseconds) {
    if (milliseconds > 0) now_ += milliseconds / 1000.0;
}

}  // namespace zelmar::platform
