#pragma once
// Ctrl-C and a kill while a long run goes on: the run is told, and stops cleanly itself.
namespace zelmar::platform {

// While it lives, SIGINT (Ctrl-C) and SIGTERM (a kill) do not end the program but call
// on_interrupt, which may only do what a signal handler may (set a lock-free atomic flag). The
// handlers before it are restored when it ends. One at a time.
class InterruptScope {
public:
    explicit InterruptScope(void (*on_interrupt)());
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    void (*old_int_)(int);
    void (*old_term_)(int);
};

}  // namespace zelmar::platform
