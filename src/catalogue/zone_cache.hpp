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
//
// A view of a shared cache (one for each job) remembers what it was handed: a zone it has
// met once is read again without taking the shared cache's lock, which the jobs would
// otherwise queue on several times a day. The shared cache reads each zone in a slot of its
// own: the lock of the whole cache is held only to find the slot, so a job waits for the zone
// it needs while another is read, never for the other.
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/zone_files.hpp"

namespace zelmar::catalogue {

// Records first..last of a zone's data as they lie in memory, decoded only on demand; valid
// until the next call of the owner's cache, for as long as a shared cache lives.
struct StarWindow {
    std::string_view data;  // the records' bytes, kStarRecordBytes each
    long first = 1;         // record number of the first
    long n0 = 0;            // the zone's first catalogue number
    long size() const { return static_cast<long>(data.size()) / kStarRecordBytes; }
    const unsigned char* bytes(long j) const {
        return reinterpret_cast<const unsigned char*>(data.data()) + j * kStarRecordBytes;
    }
    long number(long j) const { return first + j - 2 + n0; }  // catalogue number of record j
};

class ZoneCache {
public:
    enum class Use { owner, shared_read_only };
    explicit ZoneCache(platform::Files& files, Use use = Use::owner) : files_(files), shared_(use == Use::shared_read_only) {}
    // A view of a shared cache, for one thread.
    explicit ZoneCache(ZoneCache& shared) : files_(shared.files_), shared_(true), parent_(&shared) {}

    // Line k (1..361) of the zone's index; as read_zone_index.
    long index_line(std::string_view zone, int line);
    const ZoneIndex& index(std::string_view zone);
    // N0 of the zone; as read_zone_header (a missing data file goes to the trap every time).
    // A header with no number, or data that zone_data_fault finds wrong beside the zone's
    // index, throws FatalError naming the data file.
    long header(std::string_view zone);
    // Records first..last, decoded and numbered; as read_star_run.
    std::vector<StarRecord> star_run(std::string_view zone, long first, long last);
    // The same records undecoded (those past the end of the data left out).
    StarWindow star_window(std::string_view zone, long first, long last);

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
        platform::Failure header_fault;  // zone_header_fault of the bytes
    };

    // A zone's entry in the shared cache, read once under its own lock: set ready (release)
    // when read, and never changed after; a read that fails leaves it to the next caller.
    template <class T>
    struct Slot {
        std::mutex reading;
        std::atomic<bool> ready{false};
        T entry;
    };
    template <class T>
    using Slots = std::map<std::string, std::unique_ptr<Slot<T>>, std::less<>>;
    // The slot of a zone, made when it is first asked for (under the cache's lock).
    template <class T>
    Slot<T>& slot_of(Slots<T>& slots, std::string_view zone);

    Stamp stamp_of(const std::string& dos_path) const;
    const CachedData* data(std::string_view zone);
    const ZoneIndex& shared_index(std::string_view zone);
    const CachedData* shared_data(std::string_view zone);
    // The data file read through the files layer; false when it cannot be (the trap skipped).
    bool read_data(std::string_view zone, CachedData& into);

    platform::Files& files_;
    const bool shared_;
    ZoneCache* const parent_ = nullptr;  // the shared cache of a view
    // What a view was handed, by zone.
    std::map<std::string, const ZoneIndex*, std::less<>> seen_indexes_;
    std::map<std::string, const CachedData*, std::less<>> seen_data_;
    mutable std::mutex mutex_;  // the shared cache's slot maps
    std::map<std::string, CachedIndex, std::less<>> indexes_;  // the owner's
    std::map<std::string, CachedData, std::less<>> data_;
    Slots<ZoneIndex> index_slots_;  // the shared cache's
    Slots<CachedData> data_slots_;
    std::atomic<long> disk_reads_{0};
};

}  // namespace zelmar::catalogue
