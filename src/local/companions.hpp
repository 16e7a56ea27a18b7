#pragma once
// Stars of the catalogue so near the occulted star that a telescope shows them merged with it:
// their light stays when the star goes out, so the drop the observer sees is smaller than the
// star's own.
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "events/event_view.hpp"

namespace zelmar::local {

// How near a companion stands, arc seconds.
constexpr double kCompanionRadiusArcsec = 10;
// Nearer than this a catalogue star is taken for the star itself, listed twice.
constexpr double kSameStarArcsec = 0.5;

struct Companion {
    long number = 0;            // catalogue number
    float magnitude = 0;
    double separation_arcsec = 0;
};

struct Companions {
    std::vector<Companion> stars;  // nearest first
    float merged_mag_drop = 0;     // the drop of the star, the object and the companions in one image
};

// The catalogue stars (their places carried to the event's date by their proper motions) within
// kCompanionRadiusArcsec of the event's star, other than the star itself. Zones missing from
// the tree give none.
Companions find_companions(platform::Files& files, const events::EventView& event);

// The drop in magnitude when a star of star_mag goes out while light of the object and of the
// companions stays in the image.
float merged_mag_drop(float star_mag, float object_mag, const std::vector<Companion>& companions);

// "PPM 123456 10.2 at 4.1\"" and the like, joined by "; ".
std::string companions_text(const Companions& companions);

}  // namespace zelmar::local
