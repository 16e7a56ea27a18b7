#pragma once
// The lock of the elements file. Runs that change asteroid.dat (the sort, the elements
// editor, the builder's asteroids step) hold it exclusive; the asteroid searches, which read
// their records from it while they run, hold it shared. Another program on the tree that
// holds it the other way is named, and the user chooses to wait for it or to give up.
#include <string>

#include "platform/file_lock.hpp"
#include "platform/platform.hpp"

namespace zelmar::elements {

// The directory that is locked: the sort replaces the file by a rename, so the lock lives on
// what stays, asteroid.dat's directory.
std::filesystem::path elements_lock_directory(const platform::Files& files);

// What the programs holding the lock do, for a message: "process 1234 (zelmar3 ...), which
// is changing the file of elements" (several joined by "; "); "another program" when the
// kernel's list does not name it.
std::string elements_lock_holders_text(const platform::Files& files);

// One try (or a wait of wait_ms on the clock), for the forms without a screen: taken, or busy
// with busy_text saying who holds it.
platform::LockResult try_lock_elements(const platform::Files& files, platform::LockMode mode, platform::DirectoryLock& lock,
                                       std::string& busy_text, int wait_ms = 0,
                                       platform::Clock& clock = platform::machine_clock());

// The menu's form: when another program holds the lock, a screen names it and asks: W waits
// until it is free (Escape while waiting gives up), Escape gives up at once. False when the
// user gave up; the caller then does nothing and its screen is drawn again.
bool lock_elements(platform::Platform& p, platform::LockMode mode, platform::DirectoryLock& lock);

}  // namespace zelmar::elements
