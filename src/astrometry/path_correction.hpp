#pragma once
// The path correction: each measured position of the asteroid against the place worked out
// from the elements stored with the event, each measured position of the star against the
// star's stored place, every difference turned into the shift it gives the path on the
// fundamental plane (Earth radii east and north), stored in the astrometry files, and the
// statistics of the stored shifts handed back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "astrometry/astrometry_record.hpp"
#include "catalogue/apparent_place.hpp"
#include "elements/asteroid_record.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "platform/platform.hpp"
#include "events/occelmnt.hpp"

namespace zelmar::astrometry {

// A per-position shift is used only when both its components are smaller than this (Earth
// radii): anything larger is a blunder.
constexpr float kBlunderLimit = 3;

// The event a correction is worked out for, with what the correction takes from it.
struct CorrectionEvent {
    events::EventRecord event;
    elements::AsteroidRecord elements;  // from line 8
    float delta_t_s = 60;               // for the epoch year of the elements; 60 when not in the table
};

enum class LookupResult { found, not_found, no_elements };

// The first asteroid event of OCCELMNT whose object is the asteroid and whose star is PPM
// star_number (or the one-off star, which matches on the asteroid alone). no_elements: a
// record whose line 8 is one character or shorter was met first. on_event is called for
// every record read. The file's end, or a record cut short there, ends the lookup cleanly.
LookupResult find_correction_event(platform::Files& files, platform::TextInput occelmnt, float asteroid_number,
                                   double star_number, CorrectionEvent& found,
                                   const std::function<void()>& on_event = {});

// The asteroid's event nearest in time to jd_ut (U.T.), whatever its star: for astrometry of
// the asteroid alone, which names no star.
LookupResult find_nearest_event(platform::Files& files, platform::TextInput occelmnt, float asteroid_number,
                                double jd_ut, CorrectionEvent& found);

// The event with its elements and the Delta T of their epoch year from \zelmar\deltat.dat.
CorrectionEvent correction_event(platform::Files& files, const events::EventRecord& event);

// A measured place from the fields of an astrometry record: right ascension in degrees,
// declination in degrees (negative when its degrees text holds a "-"), and the instant as a
// Julian Day of U.T.
struct MeasuredPlace {
    double ra_deg = 0;
    double dec_deg = 0;
    double jd_ut = 0;
    float weight = 0;
};
MeasuredPlace measured_place(const AstrometryRecord& record);

// The asteroid positions whose observatory is not in the observatory file: their places
// cannot be worked out, and taking them as seen from the Earth's centre would shift the path
// by up to an Earth radius. Each code with how many positions name it, in the order met.
struct UnknownObservatories {
    struct Code {
        std::string code;
        int positions = 0;
    };
    std::vector<Code> codes;
    int positions = 0;  // all of them
    int left = 0;       // the positions with a known observatory

    bool names(std::string_view code) const;
    // "J75 (2 positions), 999 (1 position)".
    std::string text() const;
};

// Finds the asteroid positions of the bytes whose observatory is unknown and blanks their
// stored shifts (" 0.000"), so that the statistics leave them out.
UnknownObservatories leave_out_unknown_observatories(platform::Files& files, std::string& asteroid_bytes);

// The shifts of every position of the two files' bytes, stored into their records. Counts are
// of the positions whose shift was used (within the blunder limit). Asteroid positions of an
// unknown observatory are left out (leave_out_unknown_observatories); without an asteroid
// position left no star position can be used either.
struct ShiftPass {
    float asteroid_mean_x = 0, asteroid_mean_y = 0;
    float star_mean_x = 0, star_mean_y = 0;
    int asteroid_used = 0, star_used = 0;
    std::string total_x_text, total_y_text;
    UnknownObservatories unknown;
    bool places_computed = false;  // an ephemeris of the asteroid was computed
};
ShiftPass compute_position_shifts(ephemeris::TreeEphemeris& files, const CorrectionEvent& event,
                                  std::string& asteroid_bytes, std::string& star_bytes);

// What the correction hands back to the review menu.
struct CorrectionResult {
    bool assigned = false;          // false when it ended before the statistics: keep the old shift
    std::string shift_x_text, shift_y_text;
    float sigma_x = 0, sigma_y = 0;  // Earth radii
    float asteroid_number = 0;       // the number passed, or the one the astrometry files hold
    int positions = 0;               // positions taking part in the statistics
};

// The screen of the correction, keys "b" (display_only false) and "c" (true) of the review menu.
// `eph` is the ephemeris of p's tree.
CorrectionResult correct_path(platform::Platform& p, ephemeris::TreeEphemeris& eph,
                              std::string_view occelmnt_extension, float asteroid_number, bool display_only);

}  // namespace zelmar::astrometry
