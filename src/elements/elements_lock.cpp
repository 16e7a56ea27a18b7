/*
 * Takes the lock that guards the elements file, either by a try of limited length or through a
 * screen that lets the user wait. Both ways lock the directory that elements_lock_directory gives,
 * which is what makes them exclude each other. They also share the two phrases that tell a
 * holder's purpose from its mode.
 */
#include "elements/elements_lock.hpp"

#include "elements/asteroid_record.hpp"
#include "ui/lock_wait.hpp"

namespace zelmar::elements {

namespace {

constexpr const char* kChanging = "which is changing the file of elements";
constexpr const char* kReading = "which is reading the file of elements";

}  // namespace

std::filesystem::path elements_lock_directory(const platform::Files& files) {
    const auto path = files.native(kElementsFile);
    // Without a native path for the file, the root of the tree is locked instead.
    return path ? path->parent_path() : files.root();
}

std::string elements_lock_holders_text(const platform::Files& files) {
    std::string text;
    for (const platform::LockHolder& h : platform::lock_holders(elements_lock_directory(files))) {
        if (!text.empty()) text += "; ";
        text += platform::holder_text(h) + ", " + (h.exclusive ? kChanging : kReading);
    }
    return text.empty() ? "another program" : text;
}

platform::LockResult try_lock_elements(const platform::Files& files, platform::LockMode mode, platform::DirectoryLock& lock,
                                       std::string& busy_text, int wait_ms, platform::Clock& clock) {
    const platform::LockResult result = platform::lock_directory(elements_lock_directory(files), mode, wait_ms, lock, clock);
    // The holders are looked up after the try, so the one in the way may have ended by then. Any
    // result but busy empties the text, so nothing from an earlier try stays in it.
    busy_text = result == platform::LockResult::busy ? elements_lock_holders_text(files) : std::string();
    return result;
}

bool lock_elements(platform::Platform& p, platform::LockMode mode, platform::DirectoryLock& lock) {
    const ui::LockWords words{kElementsFile, kChanging, kReading,
                              mode == platform::LockMode::exclusive ? "It may be changed once no other program uses it."
                                                                    : "It may be read once that program has ended."};
    return ui::wait_for_lock(p, elements_lock_directory(p.files), mode, lock, words);
}

}  // namespace zelmar::elements
