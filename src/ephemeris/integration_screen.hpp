#pragma once
// What the integration driver shows: the initial elements of a pass, then at every step the
// osculating elements.
#include <string>

#include "elements/asteroid_record.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/osculating_elements.hpp"
#include "platform/platform.hpp"

namespace zelmar::ephemeris {

// An integration on the screen: the elements of each pass and of every step (with `drawn`;
// without, the progress is left off a screen nobody sees), the question for the day of
// perihelion and, on row 41 for two seconds, why an asteroid is skipped (Escape meanwhile
// stops the run where a stop is allowed).
class IntegrationScreen : public IntegrationObserver {
public:
    IntegrationScreen(platform::Platform& p, bool drawn) : p_(p), drawn_(drawn) {}
    void pass_started() override;
    void initial_elements(const elements::AsteroidRecord& record, double target_jd) override;
    void initial_perihelion(double perihelion_jd) override;
    double perihelion_day(const elements::AsteroidRecord& record) override;
    void mean_anomaly_found(double mean_anomaly_rad) override;
    void osculating_header() override;
    void step(double jd, const OsculatingElements& elements, double perihelion_jd) override;
    void step_done() override;
    bool asteroid_skipped(const std::string& message, bool may_stop) override;

private:
    platform::Platform& p_;
    bool drawn_;
};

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
