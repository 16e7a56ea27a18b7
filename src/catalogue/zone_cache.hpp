#pragma once
// The zones a search run reads again and again, kept in memory: each zone's index and its
// data bytes are read once and handed out from then on. A file that changes on disk (size or
// time of change) is read afresh, so the cache can never give other stars than the files.
// The caller owns the cache for as long as it pays, typically one search run.
//
// A cache made shared_read_only serves several searches running side by side (the jobs of a
// batch search): it may be used from several threads at once, and it takes each zone's files
// as they were when it first read them, without asking for their stamps again. That suits a
// run that owns the tree for its duration, and it saves the two or three file-system queries
// per zone and day that otherwise cost more than reading the stars.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/zone_files.hpp"

namespace zelmar::catalogue {

class ZoneCache {
public:
    enum class Use { owner, shared_read_only };
    explicit ZoneCache(platform::Files& files, Use use = Use::owner) : files_(files), shared_(use == Use::shared_read_only) {}

    // Line k (1..361) of the zone's index; as read_zone_index.
    long index_line(std::string_view zone, int line);
    const ZoneIndex& index(std::string_view zone);
    // N0 of the zone; as read_zone_header (a missing data file goes to the trap every time).
    long header(std::string_view zone);
    // Records first..last, decoded and numbered; as read_star_run.
    std::vector<StarRecord> star_run(std::string_view zone, long first, long last);

    // How many times a file was read from disk (for tests and benchmarks).
    long disk_reads() const;

private:
    struct Stamp {
        bool present = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        bool operator==(const Stamp&) const = default;
    };
    struct CachedIndex {
        Stamp stamp;
        ZoneIndex index;
    };
    struct CachedData {
        Stamp stamp;
        std::string bytes;
        long n0 = 0;
    };

    Stamp stamp_of(const std::string& dos_path) const;
    const CachedData* data(std::string_view zone);

    // Held for the whole of a call in the shared cache; a no-op for the owner's.
    std::unique_lock<std::mutex> lock() const {
        return shared_ ? std::unique_lock<std::mutex>(mutex_) : std::unique_lock<std::mutex>();
    }

    platform::Files& files_;
    const bool shared_;
    mutable std::mutex mutex_;
    std::map<std::string, CachedIndex, std::less<>> indexes_;
    std::map<std::string, CachedData, std::less<>> data_;
    long disk_reads_ = 0;
};

}  // namespace zelmar::catalogue
