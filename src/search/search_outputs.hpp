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

}  // namespace zelmar::search
