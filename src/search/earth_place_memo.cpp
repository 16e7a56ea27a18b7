#include "search/earth_place_memo.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace zelmar::search {

namespace {

constexpr int kEarth = 3;

// The stages ask for about 50 instants a day (two days' ends, 24 hours at two precisions, the
// events); the table is kept at most half full. A run of more than some seven years keeps the
// first 250,000 or so.
constexpr double kInstantsPerDay = 64;
constexpr size_t kFewestSlots = 1024;
constexpr size_t kMostSlots = size_t{1} << 19;
constexpr int kLongestProbe = 64;

// The table index is taken from the low bits, which are all zero in the double of a whole or half
// Julian Day. Unmixed, such instants would start their walks at the same slot for a given
// precision.
std::uint64_t mixed(std::uint64_t jd_bits, std::uint32_t precision_bits) {
    std::uint64_t h = jd_bits ^ (std::uint64_t{precision_bits} * 0x9e3779b97f4a7c15ULL);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

catalogue::EarthPlace place_from(const std::vector<ephemeris::PlanetSeriesTerm>& terms, double jd, float precision) {
    const ephemeris::PlanetPosition e =
        ephemeris::planet_position_from_ecliptic(ephemeris::sum_planet_series(terms, jd, precision));
    return {e.equatorial_au[0], e.equatorial_au[1], e.equatorial_au[2], e.radius_au};
}

bool same_contents(const std::vector<ephemeris::PlanetSeriesTerm>& a, const std::vector<ephemeris::PlanetSeriesTerm>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               // Bit for bit: the same bits sum to the same place.
               return x.coordinate == y.coordinate && x.power == y.power &&
                      std::bit_cast<std::uint64_t>(x.amplitude) == std::bit_cast<std::uint64_t>(y.amplitude) &&
                      std::bit_cast<std::uint64_t>(x.phase) == std::bit_cast<std::uint64_t>(y.phase) &&
                      std::bit_cast<std::uint64_t>(x.frequency) == std::bit_cast<std::uint64_t>(y.frequency);
           });
}

}  // namespace

EarthPlaceMemo::EarthPlaceMemo(double first_jd, double last_jd) {
    // A span of 365 days counts as 405, which wants 51,840 slots and gets 65,536. A reversed span
    // counts as 40 days, and one that is not finite falls to the fewest slots.
    const double days = std::isfinite(last_jd - first_jd) ? std::max(0.0, last_jd - first_jd) + 40 : 0;
    const double wanted = std::min(static_cast<double>(kMostSlots), 2 * kInstantsPerDay * days);
    // The count must be a power of two for the mask to work as a remainder. Both clamp bounds are
    // powers of two themselves, so clamping keeps this true.
    const size_t slots = std::clamp(std::bit_ceil(static_cast<size_t>(wanted)), kFewestSlots, kMostSlots);
    slots_ = std::vector<Slot>(slots);
    mask_ = slots - 1;
}

bool EarthPlaceMemo::same_terms(const std::shared_ptr<const Terms>& terms) {
    const Terms* const at = terms.get();
    // The acquire pairs with the release in same_terms_slow: every address below the count read
    // here is already stored, so the loads of the entries can be relaxed.
    const int known = same_count_.load(std::memory_order_acquire);
    for (int i = 0; i < known; ++i)
        if (same_[static_cast<size_t>(i)].load(std::memory_order_relaxed) == at) return true;
    return same_terms_slow(terms);
}

bool EarthPlaceMemo::same_terms_slow(const std::shared_ptr<const Terms>& terms) {
    const Terms* const at = terms.get();
    const std::lock_guard lock(terms_mutex_);
    if (std::find(same_beyond_fast_.begin(), same_beyond_fast_.end(), at) != same_beyond_fast_.end()) return true;
    // Looked up again under the lock, since another thread may have added these terms after the
    // caller's own lookup.
    const int known = same_count_.load(std::memory_order_relaxed);
    for (int i = 0; i < known; ++i)
        if (same_[static_cast<size_t>(i)].load(std::memory_order_relaxed) == at) return true;
    for (const auto& seen : held_)
        if (seen.get() == at) return false;  // seen before and not the same
    const bool same = held_.empty() || same_contents(*held_.front(), *terms);
    held_.push_back(terms);
    if (same) {
        if (known < kFastTerms) {
            // The address goes in before the count is raised, or a reader without the lock could
            // meet an entry not yet filled.
            same_[static_cast<size_t>(known)].store(at, std::memory_order_relaxed);
            same_count_.store(known + 1, std::memory_order_release);
        } else {
            same_beyond_fast_.push_back(at);
        }
    }
    return same;
}

catalogue::EarthPlace EarthPlaceMemo::at(ephemeris::TreeEphemeris& files, double jd, float precision) {
    // As the theory: the series are asked for (and may reach the error trap) every time.
    const std::shared_ptr<const Terms> terms = ephemeris::planet_series_terms(files, kEarth);
    if (terms->empty() || !same_terms(terms)) return place_from(*terms, jd, precision);

    const auto jd_bits = std::bit_cast<std::uint64_t>(jd);
    const auto precision_bits = std::bit_cast<std::uint32_t>(precision);
    size_t i = mixed(jd_bits, precision_bits) & mask_;
    for (int probe = 0; probe < kLongestProbe; ++probe, i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        std::uint32_t state = slot.state.load(std::memory_order_acquire);
        if (state == kReady) {
            if (slot.jd_bits == jd_bits && slot.precision_bits == precision_bits) return slot.place;
            continue;
        }
        const catalogue::EarthPlace place = place_from(*terms, jd, precision);
        // Another caller may be writing this slot, perhaps the same instant: the place is
        // then simply not kept this time.
        if (state == kEmpty && slot.state.compare_exchange_strong(state, kWriting, std::memory_order_acquire)) {
            slot.jd_bits = jd_bits;
            slot.precision_bits = precision_bits;
            slot.place = place;
            slot.state.store(kReady, std::memory_order_release);
            kept_.fetch_add(1, std::memory_order_relaxed);
        }
        return place;
    }
    return place_from(*terms, jd, precision);
}

}  // namespace zelmar::search
