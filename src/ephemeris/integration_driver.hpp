#pragma once
// The integration driver: carries one asteroid of asteroid.dat from the epoch of its elements
// to the search period and through it, in two passes.
//   1. To 10 days before the start of the period, keeping only the final osculating elements
//      (asteroid.tmp).
//   2. From those elements to the end of the period plus 10 days, writing the osculating
//      elements and the geocentric place every 10 days (asteroid.pos).
#include <string>

#include "elements/asteroid_record.hpp"
#include "platform/platform.hpp"

namespace zelmar::ephemeris {

enum class IntegrationOutcome {
    integrated,     // asteroid.pos holds the positions
    skipped,        // elements not integrated (equinox, eccentricity, epoch): asteroid.pos is empty
    table_missing,  // a planetary table the dates need is not there: told, asteroid.pos is empty
    damaged,        // the record's values cannot describe an orbit: told, asteroid.pos is empty
};

// What makes a record's values unable to describe an orbit the integrator can follow, naming
// the field ("mean anomaly 1e19 is beyond 10000 turns"); empty when nothing does. Values the
// integration passes over as before (equinox not 2000, eccentricity 0.9 or more, no
// semi-major axis) are not faults here.
std::string orbit_fault(const elements::AsteroidRecord& record);

// record_index: 1-based record of asteroid.dat (not the asteroid number); start_jd: the start
// of the search period; end_jd_plus_10: its end plus 10 days (the caller adds them). The
// module's error trap is armed while it runs and the one before is put back on return.
IntegrationOutcome integrate_asteroid(platform::Platform& p, long record_index, double start_jd, double end_jd_plus_10);

// The error trap of the integration module: a missing file (53) is passed over, the printer's
// not-ready (71) and any other error are shown and retried after a key.
platform::TrapAnswer integration_error_trap(platform::Platform& p, int code);

}  // namespace zelmar::ephemeris
