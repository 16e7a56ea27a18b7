#pragma once
// The ephemeris files never change while the program runs (the series come with the
// system, a table is written only by the table builder), yet the old program re-read them
// on every call. FileCache keeps what was decoded from a file in memory and hands it out
// again as long as the file's size and time stamp are those it was read with, so results
// stay exactly those of re-reading.
#include <cctype>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/files.hpp"

namespace zelmar::ephemeris {

template <class T>
class FileCache {
public:
    // What was stored for key with this stamp, or null.
    std::shared_ptr<const T> find(const std::string& key, const platform::DirEntry& stamp) {
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(key);
        if (it == entries_.end() || it->second.size != stamp.size || it->second.modified != stamp.modified)
            return nullptr;
        return it->second.value;
    }

    std::shared_ptr<const T> store(const std::string& key, const platform::DirEntry& stamp, T value) {
        auto shared = std::make_shared<const T>(std::move(value));
        const std::lock_guard lock(mutex_);
        entries_[key] = Entry{stamp.size, stamp.modified, shared};
        return shared;
    }

    // Called by a writer of the file: the next reader decodes it afresh.
    void forget(const std::string& key) {
        const std::lock_guard lock(mutex_);
        entries_.erase(key);
    }

private:
    struct Entry {
        std::uintmax_t size;
        std::filesystem::file_time_type modified;
        std::shared_ptr<const T> value;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

// The key of a file of the tree: the root and the DOS path in lower case (as DOS, the tree
// does not tell names apart by case).
inline std::string cache_key(const platform::Files& files, std::string_view dos_path) {
    std::string key = files.root().string() + '|';
    for (char c : dos_path) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return key;
}

}  // namespace zelmar::ephemeris
