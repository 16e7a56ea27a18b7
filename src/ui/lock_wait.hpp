#pragma once
// The screen of a menu operation that finds a lock it needs held by another program on the
// tree: it names the holders and lets the user wait for them or give up.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_lock.hpp"
#include "platform/platform.hpp"

namespace zelmar::ui {

// What the screen says of the file and of those that hold it.
struct LockWords {
    std::string file;            // "\zelmar\asteroid\asteroid.dat": "... is in use by"
    std::string changing;        // what a holder of the exclusive lock does ("which is changing ...")
    std::string reading;         // what a holder of the shared lock does
    std::string when_free;       // the line under the holders ("It may be read once ...")
};

// Takes the lock on dir (a directory, or a lock file: platform::lock_file) when it is free. Otherwise the screen is cleared and shows
//   <file> is in use by / process N (command line), / which is ... . / <when_free> /
//   "Press W to wait until it is free, or Esc to give up";
// W shows "Waiting ... (Esc gives up)" and tries every 200 ms until the lock is taken or Escape
// is pressed. False when the user gave up (the caller then does nothing).
bool wait_for_lock(platform::Platform& p, const std::filesystem::path& dir, platform::LockMode mode,
                   platform::DirectoryLock& lock, const LockWords& words);

}  // namespace zelmar::ui
