#pragma once
// The Earth's places of the planetary theory that a search run has computed, shared by every
// asteroid and every job of the run. The stages of the search ask for the Earth at the same
// instants (the hours of the same days) for every asteroid, and a full sum of the Earth's
// series costs some 6,000 cosines.
//
// A place is computed once from the series terms of the caller's own tree and kept under the
// exact (Julian Day, precision) it was asked for; any later caller whose terms are the same
// reads it without a lock. A caller with other terms, or none (a series file missing, the trap
// skipped), computes as if there were no memo.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "catalogue/apparent_place.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/tree_ephemeris.hpp"

namespace zelmar::search {

class EarthPlaceMemo {
public:
    // Room for the instants a search from first_jd to last_jd asks for (dynamical time); other
    // instants are computed each time once the room is used up.
    EarthPlaceMemo(double first_jd, double last_jd);
    EarthPlaceMemo(const EarthPlaceMemo&) = delete;
    EarthPlaceMemo& operator=(const EarthPlaceMemo&) = delete;

    // What ephemeris::compute_planet_position(files, jd, 3, precision) gives as the Earth's
    // equatorial place and distance from the Sun, with the same effects on files: the tree's
    // series are asked for (and so reach the error trap when missing) at every call. Safe to
    // call from several threads, each with its own files.
    catalogue::EarthPlace at(ephemeris::TreeEphemeris& files, double jd, float precision);

    // How many places are kept.
    long kept() const { return kept_.load(std::memory_order_relaxed); }

private:
    using Terms = std::vector<ephemeris::PlanetSeriesTerm>;
    enum State : std::uint32_t { kEmpty = 0, kWriting = 1, kReady = 2 };
    struct Slot {
        std::atomic<std::uint32_t> state{kEmpty};
        std::uint32_t precision_bits = 0;
        std::uint64_t jd_bits = 0;
        catalogue::EarthPlace place;
    };

    // Whether places computed from terms are the memo's: the first terms seen make the memo's,
    // and others count when they hold the same terms. Lock-free once a caller's terms are known.
    bool same_terms(const std::shared_ptr<const Terms>& terms);
    bool same_terms_slow(const std::shared_ptr<const Terms>& terms);

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    std::atomic<long> kept_{0};

    // The terms found to be the memo's, by address (each kept alive in held_ so that an
    // address is never another's): up to kFastTerms of them are looked up without a lock.
    static constexpr int kFastTerms = 64;
    std::array<std::atomic<const Terms*>, kFastTerms> same_{};
    std::atomic<int> same_count_{0};
    std::mutex terms_mutex_;
    std::vector<std::shared_ptr<const Terms>> held_;  // every terms seen; the first is the memo's
    std::vector<const Terms*> same_beyond_fast_;      // found the same, past kFastTerms
};

}  // namespace zelmar::search
