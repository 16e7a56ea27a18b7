// asteroid.dat: each 128-byte record decoded, checked, and when it describes an orbit, the
// two-body places of the integration's start.
#include "elements/asteroid_record.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/integrator.hpp"
#include "ephemeris/osculating_elements.hpp"
#include "fuzz_support.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    // The last slice may be shorter than a full record, since substr stops at the end of the
    // input, so decode_record also meets truncated records. Empty input skips the loop.
    for (std::size_t at = 0; at < bytes.size(); at += elements::kAsteroidRecordLength) {
        const elements::AsteroidRecord r = elements::decode_record(bytes.substr(at, elements::kAsteroidRecordLength));
        if (ephemeris::orbit_fault(r)) continue;
        if (elements::field_value(r.equinox) != 2000) continue;
        const double e = elements::field_value(r.eccentricity);
        double a = elements::field_value(r.semimajor_axis);
        // A zero semimajor axis is worked out from the perihelion distance as q / (1 - e): q = 1.5
        // with e = 0.25 gives a = 2. An e of 1 divides by zero here, and the next test drops it.
        if (a == 0) a = elements::field_value(r.perihelion_distance) / (1 - e);
        // Written as negations so that a NaN in either value is skipped too, which e >= 0.9 or a
        // <= 0 would let through.
        if (!(e < 0.9) || !(a > 0)) continue;
        const double epoch = time::julian_day(static_cast<float>(elements::field_value(r.epoch_year)),
                                              static_cast<float>(elements::field_value(r.epoch_month)),
                                              static_cast<float>(elements::field_value(r.epoch_day)));
        constexpr double kDeg = time::kDegreesPerRadian;
        // The record's angles are in degrees and are divided down to radians here.
        const auto orbit = ephemeris::two_body_orbit(epoch, a, e, elements::field_value(r.mean_anomaly) / kDeg,
                                                     elements::field_value(r.arg_perihelion) / kDeg,
                                                     elements::field_value(r.node) / kDeg,
                                                     elements::field_value(r.inclination) / kDeg);
        // Places before, at and after the epoch, the last a Julian century on.
        for (double days : {-30.0, 0.0, 30.0, 36525.0}) (void)ephemeris::kepler_state(orbit, epoch + days);
    }
    return 0;
}
