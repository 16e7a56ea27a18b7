#pragma once
// The ephemeris files never change while the program runs (the series come with the
// system, a table is written only by the table builder), yet the old program re-read them
// on every call. FileCache keeps what was decoded from a file in memory and hands it out
// again as long as the file's size and time stamp are those it was read with, so results
// stay exactly those of re-reading. Each tree keeps its own, in its TreeEphemeris: the
// stamp is asked for at every call, except within a hold of the tree, where it is asked
// for once and the kept value then comes without a system call.
#include <filesystem>
#include <map>
#include <memory>

#include "platform/files.hpp"

namespace zelmar::ephemeris {

template <class Key, class T>
class FileCache {
public:
    // The value for key when its stamp was found good in this stamp epoch of the tree, or null.
    std::shared_ptr<const T> trusted(const Key& key, unsigned long epoch) const {
        const auto it = entries_.find(key);
        return it != entries_.end() && it->second.epoch == epoch ? it->second.value : nullptr;
    }

    // The value for key when it was read with this stamp (then trusted for the epoch), or null.
    std::shared_ptr<const T> find(const Key& key, const platform::DirEntry& stamp, unsigned long epoch) {
        const auto it = entries_.find(key);
        if (it == entries_.end() || it->second.size != stamp.size || it->second.modified != stamp.modified)
            return nullptr;
        it->second.epoch = epoch;
        return it->second.value;
    }

    std::shared_ptr<const T> store(const Key& key, const platform::DirEntry& stamp, unsigned long epoch, T value) {
        auto shared = std::make_shared<const T>(std::move(value));
        entries_[key] = Entry{stamp.size, stamp.modified, epoch, shared};
        return shared;
    }

    // Takes the values of other, a cache of the same tree, that this one lacks. Each is trusted
    // only once its file's stamp was found to be the one it was read with, at its first use
    // here (no stamp epoch is 0).
    void adopt(const FileCache& other) {
        for (const auto& [key, entry] : other.entries_)
            if (!entries_.contains(key)) entries_.emplace(key, Entry{entry.size, entry.modified, 0, entry.value});
    }

    // Called by a writer of the file: the next reader decodes it afresh.
    void forget(const Key& key) { entries_.erase(key); }

private:
    struct Entry {
        std::uintmax_t size;
        std::filesystem::file_time_type modified;
        unsigned long epoch;  // the stamp epoch in which the stamp was last found good
        std::shared_ptr<const T> value;
    };
    std::map<Key, Entry> entries_;
};

}  // namespace zelmar::ephemeris
