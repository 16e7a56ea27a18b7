/*
 * Tries the lock once without waiting; only when that fails does it draw the holders and ask the
 * user. After W, short timed tries alternate with a look at the keyboard. The holders are listed
 * once and not refreshed during the wait.
 */
#include "ui/lock_wait.hpp"

#include <vector>

#include "ui/screen.hpp"

namespace zelmar::ui {

namespace {

constexpr int kPollMs = 200;  // how long each try waits before the keys are read again

}  // namespace

bool wait_for_lock(platform::Platform& p, const std::filesystem::path& dir, platform::LockMode mode,
                   platform::DirectoryLock& lock, const LockWords& words) {
    // A directory is locked as it is; any other path is a lock file, made when it is missing.
    const bool directory = platform::locks_as_directory(dir);
    auto take = [&](int wait_ms) {
        // Any result but taken counts as not having the lock, and leads to the screen or to
        // another try.
        return (directory ? platform::lock_directory(dir, mode, wait_ms, lock, p.clock())
                          : platform::lock_file(dir, mode, wait_ms, lock, p.clock())) == platform::LockResult::taken;
    };
    if (take(0)) return true;
    platform::Console& con = p.console;
    con.set_colour(7, 0);
    con.clear();
    print_at(con, 10, 5, words.file + " is in use by", 12, 0);
    int row = 12;
    const std::vector<platform::LockHolder> found = platform::lock_holders(dir);
    if (found.empty()) print_at(con, row++, 5, "another program.", 15, 0);
    // Each holder takes two rows from row 12, so at most four are shown (12, 14, 16, 18); row is
    // then 20 and the waiting line below lands on row 25.
    for (size_t i = 0; i < found.size() && row < 20; ++i) {
        print_at(con, row++, 5, platform::holder_text(found[i], 55) + ",", 15, 0);
        print_at(con, row++, 7, (found[i].exclusive ? words.changing : words.reading) + (i + 1 < found.size() ? ";" : "."),
                 15, 0);
    }
    print_at(con, row + 1, 5, words.when_free, 7, 0);
    print_at(con, row + 3, 5, "Press W to wait until it is free, or Esc to give up", 14, 0);
    con.set_colour(14, 0);
    if (wait_for_choice(p, "w\x1b") == '\x1b') return false;
    print_at(con, row + 5, 5, "Waiting ... (Esc gives up)", 3, 0);
    p.refresh();
    for (;;) {
        if (take(kPollMs)) return true;
        if (p.poll_key() == "\x1b") return false;
    }
}

}  // namespace zelmar::ui
