#pragma once
// What the integration driver shows: the initial elements of a pass, then at every step the
// osculating elements.
#include "elements/asteroid_record.hpp"
#include "ephemeris/osculating_elements.hpp"
#include "platform/console.hpp"

namespace zelmar::ephemeris {

// Rows 1 to 9: the record's elements as stored and the date the pass integrates to.
void show_initial_elements(platform::Console& con, const elements::AsteroidRecord& record, double target_jd);

// Row 3, column 59: the date of perihelion of the initial elements.
void show_initial_perihelion(platform::Console& con, double perihelion_jd);

// Rows 10 and 12: the title and the header of the osculating elements.
void show_osculating_header(platform::Console& con);

// Row 10, column 50, and row 13: the date of the step and its elements.
void show_osculating_elements(platform::Console& con, double jd, const OsculatingElements& elements,
                              double perihelion_jd);

}  // namespace zelmar::ephemeris
