#pragma once
// The files a search run of the menu writes into the tree, checked before it starts: a user
// who may only read the tree is told so at once instead of meeting the refusal part way.
#include <string>
#include <string_view>

#include "platform/file_lock.hpp"
#include "platform/platform.hpp"

namespace zelmar::search {

// The first file of the run this user may not write, as a sentence for "The search cannot
// start: ...", or "" when all may be written. The asteroid search (integrates = true) writes
// the integration's asteroid.tmp and asteroid.pos and OCCELMNT; the planet search OCCELMNT.
// Only a refusal counts: a file whose directory is missing is left to the run, as before.
std::string unwritable_search_output(const platform::Files& files, std::string_view extension, bool integrates);

// The menu's asteroid search integrates into asteroid.tmp and asteroid.pos of the tree: two
// runs at once would write over each other's positions. While it runs it holds, exclusive, the
// lock of the directory above the one those files are in (asteroid\ itself carries the
// elements' lock); the batch jobs integrate in scratch directories of their own and take none.
// Another program's run is named and waited for or given up as with the elements. False when
// the user gave up.
bool lock_integration_files(platform::Platform& p, platform::DirectoryLock& lock);

// Two runs that write one OCCELMNT file at once would mix their records (appending) or write
// over each other (a fresh file). A run holds, exclusive, the lock of that file while it writes
// it: a lock file of its own beside it, ".occelmnt.abc.lock" (".occelmnt.lock",
// ".occelmnt.abc-part3of8.lock"), made by the first run, since a fresh OCCELMNT is not there
// to be locked. occelmnt is its DOS path; other extensions and other parts are other files.
std::filesystem::path occelmnt_lock_file(const platform::Files& files, std::string_view occelmnt);

// What the holders of that lock do, for a message: "process 1234 (zelmar3 ...), which is
// writing its events into it"; "another program" when the kernel's list does not name it.
std::string occelmnt_lock_holders_text(const platform::Files& files, std::string_view occelmnt);

// One try (or a wait of wait_ms, below 0 without end) for the batch forms; busy_text names
// the holders when it is busy.
platform::LockResult try_lock_occelmnt(const platform::Files& files, std::string_view occelmnt, int wait_ms,
                                       platform::DirectoryLock& lock, std::string& busy_text);

// The menu's form for the file of the extension: another program's run is named and waited for
// or given up as with the elements. False when the user gave up.
bool lock_occelmnt(platform::Platform& p, std::string_view extension, platform::DirectoryLock& lock);

}  // namespace zelmar::search
