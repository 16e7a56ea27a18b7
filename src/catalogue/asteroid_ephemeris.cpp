/*
 * Bridges the records of the position file and the numeric ephemeris. Records are first flattened
 * into plain numbers by ephemeris_elements, and rates and places are then worked out from those
 * numbers alone. The overload taking a record also computes the Earth's place for the instant and
 * passes both to the second overload, which adds the observatory and calls apparent_place.
 */
#include "catalogue/asteroid_ephemeris.hpp"

#include "ephemeris/planet_series.hpp"
#include "time/calendar.hpp"

namespace zelmar::catalogue {

namespace {
constexpr int kEarth = 3;
}

EphemerisElements ephemeris_elements(const elements::AsteroidRecord& r) {
    using elements::field_value;
    EphemerisElements el;
    // Year, month and day narrow to float without loss, since a float holds whole numbers up to
    // 16,777,216 exactly.
    el.epoch_jd = time::julian_day(static_cast<float>(field_value(r.epoch_year)),
                                   static_cast<float>(field_value(r.epoch_month)),
                                   static_cast<float>(field_value(r.epoch_day)));
    el.mean_anomaly_deg = field_value(r.mean_anomaly);
    el.arg_perihelion_deg = field_value(r.arg_perihelion);
    el.node_deg = field_value(r.node);
    el.inclination_deg = field_value(r.inclination);
    el.eccentricity = field_value(r.eccentricity);
    el.semimajor_axis_au = field_value(r.semimajor_axis);
    el.perihelion_distance_au = field_value(r.perihelion_distance);
    el.mag_h = field_value(r.mag_h);
    el.mag_log_r_coeff = field_value(r.mag_log_r_coeff);
    el.mag_phase_coeff = field_value(r.mag_phase_coeff);
    return el;
}

ElementRates element_rates(const elements::AsteroidRecord& earlier, const elements::AsteroidRecord& later) {
    // The order of the arguments matters: swapping the records would turn the sign of the changes.
    return element_rates(ephemeris_elements(earlier), ephemeris_elements(later));
}

ApparentPlace asteroid_ephemeris(ephemeris::TreeEphemeris& files, const elements::AsteroidRecord& base,
                                 const ElementRates& rates, double jd, int observatory_code, float precision) {
    const ephemeris::PlanetPosition e = ephemeris::compute_planet_position(files, jd, kEarth, precision);
    const EarthPlace earth{e.equatorial_au[0], e.equatorial_au[1], e.equatorial_au[2], e.radius_au};
    return asteroid_ephemeris(files.files(), ephemeris_elements(base), rates, jd, observatory_code, earth);
}

ApparentPlace asteroid_ephemeris(platform::Files& files, const EphemerisElements& base, const ElementRates& rates,
                                 double jd, int observatory_code, const EarthPlace& earth) {
    std::optional<ObservatoryRecord> observatory;
    // For code 500 the optional stays empty and no file is opened. A record that cannot be read
    // still fills it, with zeros.
    if (observatory_code != kGeocentreCode) observatory = read_observatory(files, observatory_code);
    return apparent_place(base, rates, jd, observatory, earth);
}

}  // namespace zelmar::catalogue
