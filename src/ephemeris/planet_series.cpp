/*
 * Turns a planet number and a date into a heliocentric position by summing a coefficient file's
 * terms. compute_planet_position gets the decoded terms through the cache in TreeEphemeris, sums
 * them to ecliptic X, Y, Z, then derives the angles, the radius and the equatorial vector.
 * Decoding accepts malformed bytes and marks or pads them. The strict check is a separate path,
 * planet_series_fault and planet_series_file_fault, which the reading path does not call, so a
 * caller that wants damage reported runs it first.
 */
#include "ephemeris/planet_series.hpp"

#include <cmath>
#include <numbers>

#include "ephemeris/angles.hpp"
#include "ephemeris/little_endian.hpp"
#include "ephemeris/tree_ephemeris.hpp"

namespace zelmar::ephemeris {

namespace {

// The value of a one-digit field: a digit reads as itself, anything else as 0.
int digit_value(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// One shared empty list stands in for a series that could not be read, so callers can dereference
// the result without a null test and their sums come out as 0.
std::shared_ptr<const std::vector<PlanetSeriesTerm>> no_terms() {
    static const auto none = std::make_shared<const std::vector<PlanetSeriesTerm>>();
    return none;
}

}  // namespace

std::vector<PlanetSeriesTerm> decode_planet_series(std::string_view bytes) {
    // Rounding decides the fate of a partial last record: 60 bytes are 2.3 terms and give 2,
    // dropping the last 8 bytes, while 70 bytes are 2.7 and give 3, the third with 18 bytes of its
    // own.
    const auto count = static_cast<long>(std::nearbyint(static_cast<double>(bytes.size()) / kPlanetSeriesTermBytes));
    std::vector<PlanetSeriesTerm> terms;
    terms.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        // The record starts as zeros and copy fills in just the bytes present, so a short last
        // record still decodes within its bounds.
        char record[kPlanetSeriesTermBytes] = {};
        const size_t offset = static_cast<size_t>(i) * kPlanetSeriesTermBytes;
        bytes.substr(std::min(offset, bytes.size()), kPlanetSeriesTermBytes).copy(record, kPlanetSeriesTermBytes);
        const int coordinate = digit_value(record[0]);
        // A coordinate outside 1 to 3 becomes 0, while a power of 6 to 9 is kept as read;
        // sum_planet_series adds neither kind of term.
        terms.push_back({coordinate >= 1 && coordinate <= 3 ? coordinate : 0, digit_value(record[1]),
                         get_double_le(record + 2), get_double_le(record + 10), get_double_le(record + 18)});
    }
    return terms;
}

namespace {

// The fault of planet_series_fault in words, or empty.
std::string series_fault_text(std::string_view bytes) {
    if (bytes.empty()) return "it is empty";
    // This must come before the loop, which reads a full 26 bytes at each offset.
    if (bytes.size() % kPlanetSeriesTermBytes != 0)
        return "its length of " + std::to_string(bytes.size()) + " bytes is not a whole number of " +
               std::to_string(kPlanetSeriesTermBytes) + "-byte terms";
    bool has[4] = {false, false, false, false};
    for (size_t offset = 0; offset < bytes.size(); offset += kPlanetSeriesTermBytes) {
        const char* r = bytes.data() + offset;
        // Terms are counted from 1 in the message: offset 26 is term 2.
        const std::string term = "term " + std::to_string(offset / kPlanetSeriesTermBytes + 1);
        if (r[0] < '1' || r[0] > '3') return term + " has no coordinate 1 to 3";
        if (r[1] < '0' || r[1] > '5') return term + " has no power 0 to 5";
        for (int field = 0; field < 3; ++field)
            if (!std::isfinite(get_double_le(r + 2 + 8 * field))) return term + " holds a number that is not finite";
        // The coordinate test above keeps this index within 1 to 3.
        has[r[0] - '0'] = true;
    }
    for (int c = 1; c <= 3; ++c)
        if (!has[c]) return std::string("it has no terms of ") + "XYZ"[c - 1];
    return {};
}

}  // namespace

platform::Failure planet_series_fault(std::string_view bytes) {
    std::string fault = series_fault_text(bytes);
    return fault.empty() ? platform::Failure() : platform::Failure::stated(std::move(fault));
}

// Adds the file's name to the fault found in its bytes. A planet number without a file, a missing
// file and a failed open all answer nothing, so an empty answer does not prove that the file was
// read.
platform::Failure planet_series_file_fault(platform::Files& files, int planet) {
    const std::string dos = planet_series_file(planet);
    if (dos.empty() || !files.exists(dos)) return {};
    platform::TextInput input;
    // A file that cannot be read is the read's own failure, met where the series is used.
    if (files.open_input(dos, input)) return {};
    const platform::Failure fault = planet_series_fault(input.contents());
    return fault ? platform::Failure::damaged(dos, fault.message()) : platform::Failure();
}

std::string planet_series_file(int planet) {
    static const char* const kNames[] = {"mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune"};
    if (planet < 1 || planet > 8) return {};
    return std::string("\\zelmar\\planets\\") + kNames[planet - 1] + ".dat";
}

Vec3 sum_planet_series(const std::vector<PlanetSeriesTerm>& terms, double jd, float threshold) {
    const double t = (jd - 2451545.0) / 365250;
    double t_power[6];
    t_power[0] = 1;
    // Powers are built once per date, not per term: at JD 2488070 t is 0.1, so t_power[2] is 0.01.
    for (int k = 1; k < 6; ++k) t_power[k] = t_power[k - 1] * t;
    double sum[4] = {0, 0, 0, 0};
    for (const PlanetSeriesTerm& term : terms) {
        // sum is indexed directly by coordinate and t_power by power, so this test also keeps both
        // inside their arrays.
        if (term.coordinate != 0 && term.power <= 5)
            sum[term.coordinate] += term.amplitude * std::cos(term.phase + term.frequency * t) * t_power[term.power];
        // Stopping here relies on the terms running from largest to smallest amplitude. With a
        // threshold of 1e-6, amplitudes 1, 5e-7 and 3e-7 add the first two and leave out the
        // third.
        if (term.amplitude < threshold) break;
    }
    return {sum[1], sum[2], sum[3]};
}

PlanetPosition planet_position_from_ecliptic(const Vec3& e) {
    const double x = e[0], y = e[1], z = e[2];
    PlanetPosition pos{};
    pos.radius_au = std::sqrt(x * x + y * y + z * z);
    pos.longitude_rad = angle_of(y, x);
    // The root is never negative, so atan alone gives the latitude its right sign and range, with
    // no quadrant step.
    pos.latitude_rad = std::atan(z / std::sqrt(x * x + y * y));
    // The fixed rotation from the ecliptic of the series to the mean equator of J2000.0.
    pos.equatorial_au = {x + 4.54036e-07 * y - 1.90919e-07 * z,
                         -4.79966e-07 * x + 0.917482137087 * y - 0.397776982902 * z,
                         0.397776982902 * y + 0.917482137087 * z};
    return pos;
}

// Tries the cheapest source first: an entry the cache trusts for the current stamp epoch needs no
// look at the file, next one matching the file's directory entry is reused, and only then is the
// file read, decoded and stored.
std::shared_ptr<const std::vector<PlanetSeriesTerm>> planet_series_terms(TreeEphemeris& ephemeris, int planet) {
    platform::Files& files = ephemeris.files();
    auto& cache = ephemeris.series;
    if (auto held = cache.trusted(planet, files.stamp_epoch())) return held;
    const std::string dos = planet_series_file(planet);
    const unsigned long epoch = files.stamp_epoch();
    std::optional<platform::DirEntry> stamp;
    // The lambda reports a planet without a file and a missing file as error codes for guard to
    // handle, and sets stamp on the way.
    const platform::Failure missing = files.guard(dos.empty() ? "open planet " + std::to_string(planet) + " series" : "open", dos, [&] {
        if (dos.empty()) return platform::err::kBadFileName;
        stamp = files.stat(dos);
        return stamp ? 0 : platform::err::kFileNotFound;
    });
    // Leaving here on a failure keeps *stamp below from being read while it is empty.
    if (missing) return no_terms();
    if (auto cached = cache.find(planet, *stamp, epoch)) return cached;
    platform::TextInput input;
    if (files.open_input(dos, input)) return no_terms();
    return cache.store(planet, *stamp, epoch, decode_planet_series(input.contents()));
}

// The shared pointer returned by planet_series_terms lives until the whole expression ends, so the
// terms stay valid while they are summed even if the cache lets go of them.
PlanetPosition compute_planet_position(TreeEphemeris& files, double jd, int planet, float threshold) {
    return planet_position_from_ecliptic(sum_planet_series(*planet_series_terms(files, planet), jd, threshold));
}

}  // namespace zelmar::ephemeris
