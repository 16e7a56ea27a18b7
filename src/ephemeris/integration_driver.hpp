#pragma once
// The integration driver: carries one asteroid of asteroid.dat from the epoch of its elements
// to the search period and through it, in two passes.
//   1. To 10 days before the start of the period, keeping only the final osculating elements
//      (asteroid.tmp).
//   2. From those elements to the end of the period plus 10 days, writing the osculating
//      elements and the geocentric place every 10 days (asteroid.pos).
#include <optional>
#include <string>

#include "elements/asteroid_record.hpp"
#include "ephemeris/asteroid_position_file.hpp"
#include "ephemeris/osculating_elements.hpp"
#include "ephemeris/vec3.hpp"
#include "platform/platform.hpp"

namespace zelmar::ephemeris {

class TreeEphemeris;

enum class IntegrationOutcome {
    integrated,     // asteroid.pos holds the positions
    skipped,        // elements not integrated (equinox, eccentricity, epoch): asteroid.pos is empty
    table_missing,  // a planetary table the dates need is not there: told, asteroid.pos is empty
    damaged,        // the record's values cannot describe an orbit: told, asteroid.pos is empty
    stopped,        // a table missing, and the user pressed Escape while told: the run ends
    file_failed,    // without a user only: a file operation failed (a full disk); asteroid.pos is incomplete
};

// What makes a record's values unable to describe an orbit the integrator can follow: a
// failure stated in words naming the field ("mean anomaly 1e19 is out of range"); nothing when
// nothing does. Values the integration passes over as before (equinox not 2000, eccentricity
// 0.9 or more, no semi-major axis) are not faults here.
[[nodiscard]] platform::Failure orbit_fault(const elements::AsteroidRecord& record);

// An approach to the Earth closer than kCloseApproachAu that the integration stepped past. The
// fixed 10-day step cannot follow the Earth's pull that near, so the orbit after it (and the
// places the search reads from it) may be far off.
inline constexpr double kCloseApproachAu = 0.1;
struct EarthApproach {
    double jd = 0;           // of the least distance, dynamical time
    double distance_au = 0;  // geocentric
};

// What an integration tells whoever shows it while it runs, and the one thing it asks. The
// integration itself draws nothing; IntegrationScreen (integration_screen.hpp) shows it all.
class IntegrationObserver {
public:
    virtual ~IntegrationObserver() = default;
    // A pass begins (1 to the start of the period, 2 through it).
    virtual void pass_started() {}
    // The elements of the record as stored, and the date the pass integrates to.
    virtual void initial_elements(const elements::AsteroidRecord& /*record*/, double /*target_jd*/) {}
    // The date of perihelion of those elements, when they give a mean anomaly.
    virtual void initial_perihelion(double /*perihelion_jd*/) {}
    // Elements given with their date of perihelion instead: the day of the perihelion month.
    virtual double perihelion_day(const elements::AsteroidRecord& record) = 0;
    // ... and the mean anomaly at the epoch that follows from it.
    virtual void mean_anomaly_found(double /*mean_anomaly_rad*/) {}
    // The integration of the pass starts.
    virtual void osculating_header() {}
    // A step's date, its osculating elements and their date of perihelion; then the step is done.
    virtual void step(double /*jd*/, const OsculatingElements& /*elements*/, double /*perihelion_jd*/) {}
    virtual void step_done() {}
    // Why the asteroid is skipped (a table the dates need, a record that is no orbit). With
    // may_stop the answer is whether the user asked the whole run to stop meanwhile.
    virtual bool asteroid_skipped(const std::string& message, bool may_stop) = 0;
};

// record_index: 1-based record of asteroid.dat (not the asteroid number); start_jd: the start
// of the search period; end_jd_plus_10: its end plus 10 days (the caller adds them). The
// module's error trap is armed while it runs and the one before is put back on return. Shown
// on p's screen; `files` is the ephemeris of p's tree.
IntegrationOutcome integrate_asteroid(platform::Platform& p, TreeEphemeris& files, long record_index, double start_jd,
                                      double end_jd_plus_10);

// What an integration without a user comes to.
struct UnattendedIntegration {
    IntegrationOutcome outcome = IntegrationOutcome::integrated;
    // The closest approach within kCloseApproachAu of the passes done (nothing when there was none).
    std::optional<EarthApproach> earth_approach;
    // With file_failed: the failed file operation's DOS error code (61, a full disk); the
    // words are made where it is shown.
    platform::Failure failure;
};

// The same integration for runs without a user: a file error that the error trap would show
// and retry after a key (any but a missing file) ends it, and is returned. Told to `observer`,
// or shown on p's screen.
UnattendedIntegration integrate_asteroid_unattended(TreeEphemeris& files, IntegrationObserver& observer,
                                                    long record_index, double start_jd, double end_jd_plus_10);
UnattendedIntegration integrate_asteroid_unattended(platform::Platform& p, TreeEphemeris& files, long record_index,
                                                    double start_jd, double end_jd_plus_10);

// The same for a batch job, with no file of its own and no screen anybody sees: the results go
// to `into` (emptied first) instead of asteroid.tmp and asteroid.pos, bit for bit what the
// files would hold. On p's screen the integration's progress is not drawn (a question at the
// keyboard, the day of perihelion of elements given that way, is still asked, and why an
// asteroid is skipped still told). The elements are read from `elements_file`, asteroid.dat
// as the job keeps it open.
UnattendedIntegration integrate_asteroid_in_memory(TreeEphemeris& files, IntegrationObserver& observer,
                                                   platform::RecordFile& elements_file, long record_index,
                                                   double start_jd, double end_jd_plus_10, IntegratedPositions& into);
UnattendedIntegration integrate_asteroid_in_memory(platform::Platform& p, TreeEphemeris& files,
                                                   platform::RecordFile& elements_file, long record_index,
                                                   double start_jd, double end_jd_plus_10, IntegratedPositions& into);

// The least distance from the Earth within 5 days of a step's instant t, from the asteroid's
// heliocentric position (AU) and velocity (AU a day) and the Earth's positions 10 days before
// t, at t and 10 days after: the closest point of the straight relative motion.
EarthApproach nearest_earth_approach(double t, const Vec3& position, const Vec3& velocity_per_day,
                                     const Vec3& earth_before, const Vec3& earth_now, const Vec3& earth_after);

// The error trap of the integration module: a missing file (53) is passed over, the printer's
// not-ready (71) and any other error are shown and retried after a key.
platform::TrapAnswer integration_error_trap(platform::Platform& p, int code);

}  // namespace zelmar::ephemeris
