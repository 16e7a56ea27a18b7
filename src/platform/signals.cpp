/*
 * Routes both signals through one global pointer, stored before the handlers are installed and
 * cleared after they are replaced.
 */
#include "platform/signals.hpp"

#include <atomic>
#include <csignal>

namespace zelmar::platform {

namespace {

std::atomic<void (*)()> interrupt_handler{nullptr};
// A lock inside the atomic could deadlock when the signal interrupts the thread holding it.
static_assert(std::atomic<void (*)()>::is_always_lock_free);

extern "C" void on_signal(int) {
    if (void (*handler)() = interrupt_handler.load()) handler();
}

}  // namespace

InterruptScope::InterruptScope(void (*on_interrupt)()) {
    interrupt_handler.store(on_interrupt);
    old_int_ = std::signal(SIGINT, on_signal);
    old_term_ = std::signal(SIGTERM, on_signal);
}

InterruptScope::~InterruptScope() {
    std::signal(SIGINT, old_int_);
    std::signal(SIGTERM, old_term_);
    interrupt_handler.store(nullptr);
}

}  // namespace zelmar::platform
