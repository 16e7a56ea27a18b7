#pragma once
// Disappearance and reappearance of a star behind a planet (key "o" of Menu 3.4): the U.T. at
// which the observer of the review menu sees the star meet the planet's oblate limb, by the
// geometry of the path listing evaluated at that one place. Listed on the screen (and the
// printer with auto-print) when the star is up and the Sun down; the contacts are also added
// to a CSV file beside the path files.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "paths/path_geometry.hpp"
#include "platform/platform.hpp"
#include "events/event_view.hpp"
#include "events/review_values.hpp"

namespace zelmar::planets {

// The planet's outline by its name (the object text without trailing blanks): radius in Earth
// equatorial radii and flattening; 0 and 0 for a name that is none of the seven.
struct PlanetOutline {
    float radius = 0;
    float flattening = 0;
};
PlanetOutline planet_outline(std::string_view planet_text);

// Clamped passes of one contact before the event is given up (the observer misses the planet).
constexpr int kMaxClamps = 15;
// All passes of one contact: the iteration settles in a handful when the observer is inside the
// path; one that keeps on moving without clamping is stopped here.
constexpr int kMaxContactPasses = 5000;

// One contact: k = -1 disappearance, +1 reappearance.
struct Contact {
    int k = -1;
    float t = 0;           // hours from T0
    float ut = 0;          // t + T0, 24 added once when negative
    float miss = 0;        // Earth radii, at the last pass (rho when clamped)
    float limb_radius = 0; // rho, Earth radii
    float star_sine = 0;
    float sun_sine = 0;
    float star_altitude = 0;  // degrees (set when listed)
    float sun_altitude = 0;
    bool abandoned = false;   // the clamp count ran out: no further contact of the event
    paths::NoSolution no_solution = paths::NoSolution::none;
    bool listed() const {
        return !abandoned && no_solution == paths::NoSolution::none && star_sine > 0 && sun_sine < 0 &&
               std::fabs(miss) < limb_radius;
    }
};

// The planet's geometry for the contacts.
struct ContactGeometry {
    paths::PathElements elements;
    PlanetOutline outline;
    float apparent_flattening = 0;  // f cos^2 B
    float pole_position_angle = 0;  // degrees
};
ContactGeometry contact_geometry(const events::EventView& event);

// The disappearance, then the reappearance (absent when the disappearance was abandoned) for
// an observer at east longitude and geodetic latitude in degrees.
std::vector<Contact> planet_contacts(const ContactGeometry& g, float observer_longitude, float observer_latitude);
// The same for a place given by its terms (a site above sea level).
std::vector<Contact> planet_contacts(const ContactGeometry& g, float observer_longitude, paths::ObserverTerms terms);

// The screen line's parts and the printer line of a listed contact.
struct ContactLineParts {
    std::string date;      // 13 characters
    std::string planet;    // 8 characters
    std::string star;      // star text and magnitude under " ##.#  "
    std::string ut;        // "hh mm ss"
    std::string letter;    // " D" or " R"
    std::string altitudes; // "  ###   ###"
    std::string text() const { return date + planet + star + ut + letter + altitudes; }
    std::string printer_line() const { return "   " + ut + altitudes; }
};
ContactLineParts contact_line_parts(const events::EventView& event, const Contact& c);

// CSV of contacts: one row per listed contact at the site.
extern const char* const kContactCsvHeader;
std::vector<std::string> contact_csv_rows(const events::EventView& event, const std::vector<Contact>& contacts,
                                          float site_longitude, float site_latitude);

// The listing of one event at the review menu's observer (the menu has drawn the header and set
// the print window). key_text is the key of the menu's pass.
void list_planet_contacts(platform::Platform& p, const events::EventView& event, events::ReviewValues& values,
                          std::string_view key_text);

}  // namespace zelmar::planets
