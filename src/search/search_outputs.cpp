/*
 * Finds out before a search whether its output files may be written, and keeps two runs from
 * writing the same ones at once. The check yields a sentence for the user; the locking turns a DOS
 * path into the native path to lock, a directory for the integration's files and a lock file for
 * OCCELMNT. The menu's forms hand that path to ui::wait_for_lock, the batch form to
 * platform::lock_file, and both fill the caller's DirectoryLock.
 */
#include "search/search_outputs.hpp"

#include <cctype>
#include <vector>

#include "ephemeris/asteroid_position_file.hpp"
#include "platform/write_access.hpp"
#include "events/occelmnt.hpp"
#include "ui/lock_wait.hpp"
#include "ui/number_text.hpp"

namespace zelmar::search {

std::string unwritable_search_output(const platform::Files& files, std::string_view extension, bool integrates) {
    std::vector<std::string> outputs;
    if (integrates) {
        outputs.emplace_back(ephemeris::kAsteroidScratchFile);
        outputs.emplace_back(ephemeris::kAsteroidPositionFile);
    }
    outputs.push_back(events::occelmnt_path(extension));
    for (const std::string& dos : outputs) {
        const int code = platform::write_access(files, dos).code();
        if (code != platform::err::kPermissionDenied) continue;
        // No blank stands after "error" because decimal_text can put one before the number itself.
        return dos + " may not be written (error" + ui::decimal_text(static_cast<float>(code)) + ", " +
               platform::error_meaning(code) + "): the search writes its files into \\zelmar\\asteroid\\, which this " +
               "user may only read.";
    }
    return {};
}

bool lock_integration_files(platform::Platform& p, platform::DirectoryLock& lock) {
    const auto positions = p.files.native(ephemeris::kAsteroidPositionFile);
    // Through links: two trees that share one asteroid directory share its files.
    std::filesystem::path dir = positions ? platform::real_directory(positions->parent_path()) : std::filesystem::path();
    // The step up to the parent comes after links are resolved, so it is the parent of the real
    // directory. Without a native path, or when resolving gives nothing, the tree's root is locked
    // instead.
    dir = dir.empty() ? p.files.root() : dir.parent_path();
    const ui::LockWords words{ephemeris::kAsteroidPositionFile, "which is integrating an asteroid for its search",
                              "which is integrating an asteroid for its search",
                              "It may be used once that search has ended."};
    return ui::wait_for_lock(p, dir, platform::LockMode::exclusive, lock, words);
}

namespace {

constexpr const char* kWriting = "which is writing its events into it";

}  // namespace

std::filesystem::path occelmnt_lock_file(const platform::Files& files, std::string_view occelmnt) {
    const auto path = files.native(occelmnt);
    const std::string dos(occelmnt);
    // Without a native path the name is what follows the last backslash; with no backslash rfind
    // gives npos, npos + 1 is 0, and the whole text is the name.
    std::string name = path ? path->filename().string() : dos.substr(dos.rfind('\\') + 1);
    // Names are matched without regard to case: "OCCELMNT.ABC" and "occelmnt.abc" are one file.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (path ? path->parent_path() : files.root()) / ("." + name + ".lock");
}

std::string occelmnt_lock_holders_text(const platform::Files& files, std::string_view occelmnt) {
    std::string text;
    for (const platform::LockHolder& h : platform::lock_holders(occelmnt_lock_file(files, occelmnt))) {
        if (!text.empty()) text += "; ";
        text += platform::holder_text(h) + ", " + kWriting;
    }
    return text.empty() ? "another program" : text;
}

platform::LockResult try_lock_occelmnt(const platform::Files& files, std::string_view occelmnt, int wait_ms,
                                       platform::DirectoryLock& lock, std::string& busy_text) {
    const platform::LockResult result =
        platform::lock_file(occelmnt_lock_file(files, occelmnt), platform::LockMode::exclusive, wait_ms, lock);
    // The holders are looked up after the try has failed, so one that ended in between may no
    // longer be listed. Any other result clears busy_text, so no old text is left in it.
    busy_text = result == platform::LockResult::busy ? occelmnt_lock_holders_text(files, occelmnt) : std::string();
    return result;
}

bool lock_occelmnt(platform::Platform& p, std::string_view extension, platform::DirectoryLock& lock) {
    const std::string occelmnt = events::occelmnt_path(extension);
    const ui::LockWords words{occelmnt, kWriting, kWriting, "It may be written once that search has ended."};
    return ui::wait_for_lock(p, occelmnt_lock_file(p.files, occelmnt), platform::LockMode::exclusive, lock, words);
}

}  // namespace zelmar::search
