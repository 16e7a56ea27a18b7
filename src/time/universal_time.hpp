#pragma once
// From the dynamical time of an event to its universal time and the sidereal time at
// Greenwich: what every event record of the searches is dated with.

namespace zelmar::time {

// Universal time of closest approach: T hours after jd_i in dynamical time, less Delta T,
// with the date carried into the day it falls on.
struct UniversalTime {
    double jd0 = 0;   // 0 h of the U.T. date
    float t0 = 0;     // hours, 0 <= t0 < 24
};
UniversalTime universal_time(double jd_i, float t_hours, float delta_t_hours);

// Greenwich mean sidereal time in degrees, 0 <= value < 360.
double greenwich_sidereal_degrees(double jd0, float t0);

}  // namespace zelmar::time
