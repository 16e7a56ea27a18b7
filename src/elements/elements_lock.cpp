#include "elements/elements_lock.hpp"

#include "elements/asteroid_record.hpp"

#include <vector>
#include "ui/screen.hpp"

namespace zelmar::elements {

namespace {

constexpr int kPollMs = 200;  // how long each try waits before the keys are read again

const char* what_holder_does(const platform::LockHolder& h) {
    return h.exclusive ? "which is changing the file of elements" : "which is reading the file of elements";
}

}  // namespace

std::filesystem::path elements_lock_directory(const platform::Files& files) {
    const auto path = files.native(kElementsFile);
    return path ? path->parent_path() : files.root();
}

std::string elements_lock_holders_text(const platform::Files& files) {
    std::string text;
    for (const platform::LockHolder& h : platform::lock_holders(elements_lock_directory(files))) {
        if (!text.empty()) text += "; ";
        text += platform::holder_text(h) + ", " + what_holder_does(h);
    }
    return text.empty() ? "another program" : text;
}

platform::LockResult try_lock_elements(const platform::Files& files, platform::LockMode mode, platform::DirectoryLock& lock,
                                       std::string& busy_text, int wait_ms) {
    const platform::LockResult result = platform::lock_directory(elements_lock_directory(files), mode, wait_ms, lock);
    busy_text = result == platform::LockResult::busy ? elements_lock_holders_text(files) : std::string();
    return result;
}

bool lock_elements(platform::Platform& p, platform::LockMode mode, platform::DirectoryLock& lock) {
    std::string holders;
    if (try_lock_elements(p.files, mode, lock, holders) == platform::LockResult::taken) return true;
    platform::Console& con = p.console;
    con.set_colour(7, 0);
    con.clear();
    ui::print_at(con, 10, 5, std::string(kElementsFile) + " is in use by", 12, 0);
    int row = 12;
    const std::vector<platform::LockHolder> found = platform::lock_holders(elements_lock_directory(p.files));
    if (found.empty()) ui::print_at(con, row++, 5, "another program.", 15, 0);
    for (size_t i = 0; i < found.size() && row < 20; ++i) {
        ui::print_at(con, row++, 5, platform::holder_text(found[i], 55) + ",", 15, 0);
        ui::print_at(con, row++, 7, std::string(what_holder_does(found[i])) + (i + 1 < found.size() ? ";" : "."), 15, 0);
    }
    ui::print_at(con, row + 1, 5,
                 mode == platform::LockMode::exclusive ? "It may be changed once no other program uses it."
                                                       : "It may be read once that program has ended.",
                 7, 0);
    ui::print_at(con, row + 3, 5, "Press W to wait until it is free, or Esc to give up", 14, 0);
    con.set_colour(14, 0);
    if (ui::wait_for_choice(p, "w\x1b") == '\x1b') return false;
    ui::print_at(con, row + 5, 5, "Waiting ... (Esc gives up)", 3, 0);
    p.refresh();
    for (;;) {
        if (try_lock_elements(p.files, mode, lock, holders, kPollMs) == platform::LockResult::taken) return true;
        if (p.poll_key() == "\x1b") return false;
    }
}

}  // namespace zelmar::elements
