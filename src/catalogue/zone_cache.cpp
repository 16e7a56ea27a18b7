#include "catalogue/zone_cache.hpp"

#include <algorithm>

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

template <class T>
ZoneCache::Slot<T>& ZoneCache::slot_of(Slots<T>& slots, std::string_view zone) {
    const std::lock_guard held(mutex_);
    auto it = slots.find(zone);
    if (it == slots.end()) it = slots.emplace(std::string(zone), std::make_unique<Slot<T>>()).first;
    return *it->second;
}

const ZoneIndex& ZoneCache::shared_index(std::string_view zone) {
    Slot<ZoneIndex>& slot = slot_of(index_slots_, zone);
    if (slot.ready.load(std::memory_order_acquire)) return slot.entry;
    const std::lock_guard reading(slot.reading);
    if (!slot.ready.load(std::memory_order_relaxed)) {
        slot.entry = load_zone_index(files_, zone);  // a missing index throws, and is asked for again next time
        ++disk_reads_;
        slot.ready.store(true, std::memory_order_release);
    }
    return slot.entry;
}

const ZoneCache::CachedData* ZoneCache::shared_data(std::string_view zone) {
    Slot<CachedData>& slot = slot_of(data_slots_, zone);
    if (slot.ready.load(std::memory_order_acquire)) return &slot.entry;
    const std::lock_guard reading(slot.reading);
    if (!slot.ready.load(std::memory_order_relaxed)) {
        // A missing file is asked for again each time, so that each time reaches the trap.
        if (!read_data(zone, slot.entry)) return nullptr;
        slot.ready.store(true, std::memory_order_release);
    }
    return &slot.entry;
}

bool ZoneCache::read_data(std::string_view zone, CachedData& into) {
    const std::string name = std::string(zone) + ".dat";
    const Stamp now = shared_ ? Stamp{} : stamp_of(name);
    // Read through the files layer, so a missing file reaches the armed trap each time.
    platform::TextInput input;
    ++disk_reads_;
    if (files_.open_input(name, input)) return false;
    into.bytes = input.contents();
    into.n0 = zone_header_number(into.bytes);
    into.header_fault = zone_header_fault(into.bytes);
    into.stamp = now;  // taken before the read: a change during it shows next time
    return true;
}

const ZoneIndex& ZoneCache::index(std::string_view zone) {
    if (parent_) {
        // The shared cache never replaces an entry: what it handed out stays valid.
        const auto seen = seen_indexes_.find(zone);
        if (seen != seen_indexes_.end()) return *seen->second;
        const ZoneIndex& index = parent_->index(zone);
        seen_indexes_.emplace(std::string(zone), &index);
        return index;
    }
    if (shared_) return shared_index(zone);
    const std::string name = std::string(zone) + ".inx";
    auto it = indexes_.find(zone);
    // The shared cache never replaces an entry, so the index handed out stays valid.
    if (it != indexes_.end() && it->second.stamp.present && it->second.stamp == stamp_of(name)) {
        return it->second.index;
    }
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
    if (parent_) {
        const auto seen = seen_data_.find(zone);
        if (seen != seen_data_.end()) return seen->second;
        const CachedData* d = parent_->data(zone);
        // A missing file is asked for again each time, so that each time reaches the trap.
        if (d) seen_data_.emplace(std::string(zone), d);
        return d;
    }
    if (shared_) return shared_data(zone);
    const std::string name = std::string(zone) + ".dat";
    auto it = data_.find(zone);
    const Stamp now = stamp_of(name);
    if (it != data_.end() && now.present && it->second.stamp == now) return &it->second;
    CachedData fresh;
    if (!read_data(zone, fresh)) {
        if (it != data_.end()) data_.erase(it);
        return nullptr;
    }
    auto& slot = data_[std::string(zone)];
    slot = std::move(fresh);
    return &slot;
}

long ZoneCache::header(std::string_view zone) {
    // Taken before the lock, which index() takes itself.
    const ZoneIndex& zone_index = index(zone);
    const CachedData* d = data(zone);
    if (!d) return 0;
    // A zone cut short would pass the stars past its end over in silence.
    const platform::Failure fault = d->header_fault ? d->header_fault : zone_data_fault(d->bytes, zone_index);
    if (fault)
        throw platform::FatalError(platform::Failure::file(platform::err::kInputPastEnd, std::string(zone) + ".dat"),
                                   "read " + std::string(zone) + ".dat (" + fault.message() + ")");
    return d->n0;
}

std::vector<StarRecord> ZoneCache::star_run(std::string_view zone, long first, long last) {
    const CachedData* d = data(zone);
    if (!d) return {};
    // The shared cache's bytes never change once read: decoded outside the lock. The owner's
    // cache is used by one thread, so nothing replaces them meanwhile either.
    return decode_star_run(d->bytes, first, last, d->n0);
}

StarWindow ZoneCache::star_window(std::string_view zone, long first, long last) {
    const CachedData* d = data(zone);
    StarWindow window;
    if (!d) return window;
    window.n0 = d->n0;
    if (first == 0) first = 1;
    const long records = static_cast<long>(d->bytes.size()) / kStarRecordBytes;
    last = std::min(last, records);
    if (first < 1 || last < first) return window;
    window.first = first;
    window.data = std::string_view(d->bytes).substr(static_cast<size_t>(first - 1) * kStarRecordBytes,
                                                    static_cast<size_t>(last - first + 1) * kStarRecordBytes);
    return window;
}

long ZoneCache::disk_reads() const {
    if (parent_) return parent_->disk_reads();
    return disk_reads_.load();
}

}  // namespace zelmar::catalogue
