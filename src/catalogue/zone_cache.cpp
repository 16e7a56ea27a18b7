#include "catalogue/zone_cache.hpp"

namespace zelmar::catalogue {

ZoneCache::Stamp ZoneCache::stamp_of(const std::string& dos_path) const {
    Stamp s;
    const auto entry = files_.stat(dos_path);
    if (!entry) return s;
    s.present = true;
    s.size = entry->size;
    s.modified = entry->modified;
    return s;
}

const ZoneIndex& ZoneCache::index(std::string_view zone) {
    const auto held = lock();
    const std::string name = std::string(zone) + ".inx";
    auto it = indexes_.find(zone);
    // The shared cache never replaces an entry, so the index handed out stays valid.
    if (it != indexes_.end() && (shared_ || (it->second.stamp.present && it->second.stamp == stamp_of(name)))) {
        return it->second.index;
    }
    // Loading opens the index for fixed records, which creates a missing one; stamp it after.
    CachedIndex fresh;
    fresh.index = load_zone_index(files_, zone);
    fresh.stamp = stamp_of(name);
    ++disk_reads_;
    auto& slot = indexes_[std::string(zone)];
    slot = std::move(fresh);
    return slot.index;
}

long ZoneCache::index_line(std::string_view zone, int line) { return index(zone).line(line); }

const ZoneCache::CachedData* ZoneCache::data(std::string_view zone) {
    const std::string name = std::string(zone) + ".dat";
    auto it = data_.find(zone);
    if (shared_ && it != data_.end()) return &it->second;
    const Stamp now = stamp_of(name);
    if (it != data_.end() && now.present && it->second.stamp == now) return &it->second;
    // Read through the files layer, so a missing file reaches the armed trap each time.
    platform::TextInput input;
    ++disk_reads_;
    if (files_.open_input(name, input) != 0) {
        if (it != data_.end()) data_.erase(it);
        return nullptr;
    }
    CachedData fresh;
    fresh.bytes = input.contents();
    fresh.n0 = zone_header_number(fresh.bytes);
    fresh.stamp = now;  // taken before the read: a change during it shows next time
    auto& slot = data_[std::string(zone)];
    slot = std::move(fresh);
    return &slot;
}

long ZoneCache::header(std::string_view zone) {
    const auto held = lock();
    const CachedData* d = data(zone);
    return d ? d->n0 : 0;
}

std::vector<StarRecord> ZoneCache::star_run(std::string_view zone, long first, long last) {
    const CachedData* d = nullptr;
    {
        const auto held = lock();
        d = data(zone);
    }
    if (!d) return {};
    // The shared cache's bytes never change once read: decoded outside the lock. The owner's
    // cache is used by one thread, so nothing replaces them meanwhile either.
    return decode_star_run(d->bytes, first, last, d->n0);
}

long ZoneCache::disk_reads() const {
    const auto held = lock();
    return disk_reads_;
}

}  // namespace zelmar::catalogue
