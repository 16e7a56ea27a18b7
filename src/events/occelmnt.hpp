#pragma once
// OCCELMNT, the occultation elements file: nine text lines per predicted event, written by the
// searches and read by everything that reviews, plots or corrects predictions.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/apparent_place.hpp"
#include "platform/files.hpp"

namespace zelmar::events {

// The sun's and the pole's angles of a planet event, degrees (its line 8).
struct PlanetAngles {
    double sun_position_angle = 0;
    double phase_angle = 0;
    double earth_latitude_b = 0;
    double pole_position_angle = 0;
};

// One predicted event. Numbers are those the search computed; the writer puts them in their
// templates and the reader takes them back from their columns.
struct EventRecord {
    std::string date_text;         // line 1: U.T. date as calendar_date writes it
    std::string object_text;       // line 2: "433 Eros", "D6199 Eris" (the number field as the
                                   // elements file holds it), or the planet's 7-character name
    bool is_planet = false;        // line 8 begins with "PL"
    double hour = 0;               // line 3: U.T. of closest approach, whole hours
    double minutes = 0;            //   and minutes with their fraction
    std::string star_name;         // line 4: "PPM ######" or the one-off star's name, 10 characters
    double star_mag = 0;
    double star_ra_hours = 0;      // the star at the event date, J2000; 24 h or more after 0h wrap
    double star_dec_degrees = 0;
    double object_mag = 0;         // line 5
    double object_diameter_km = 0;
    double duration_s = 0;         // on the central line
    double distance_au = 0;        // geocentric
    double hourly_dra_s = 0;       // seconds of time per hour
    double hourly_ddec_arcsec = 0; // arc seconds per hour
    double star_ra_minus_gst = 0;  // line 6, degrees, not reduced
    double star_dec_deg = 0;       // the asteroid's declination at the event (the star's for planets)
    double sun_ra_minus_gst = 0;
    double sun_dec = 0;
    double t0_hours = 0;           // line 7: U.T. of closest approach on the date of line 1
    double x0 = 0, y0 = 0;         // shadow axis at T0, Earth equatorial radii
    double dx_per_hour = 0, dy_per_hour = 0;
    std::string elements_text;     // line 8 of an asteroid event: bytes 20-123 of its record
    PlanetAngles planet_angles;    // line 8 of a planet event
    catalogue::ElementRates rates; // line 9 of an asteroid event
};

// "\zelmar\asteroid\occelmnt." and the extension without its trailing blanks; "occelmnt"
// alone for a blank extension.
std::string occelmnt_path(std::string_view extension);

// The characters an extension may hold besides letters and digits: those a DOS file name
// takes. No blank inside, no "\" or "." that would lead the name elsewhere.
inline constexpr std::string_view kExtensionSigns = "_-$~!#%&'()@^`{}";

// Whether a typed extension names a file of the asteroid directory: up to three letters,
// digits or kExtensionSigns; blanks at its end are the field's padding (all blank: none).
bool occelmnt_extension_allowed(std::string_view extension);

// Opens the file to append, or to be created afresh. A fresh file replaces the earlier one only
// when the first event is written or the caller's run ends (out.create_pending()): a run that
// fails before it writes anything leaves the earlier file as it was. Answers what the trap
// skipped, if anything.
[[nodiscard]] platform::Failure open_occelmnt_for_writing(platform::Files& files, std::string_view extension,
                                                          bool append, platform::TextOutput& out);

// The nine lines of an event, each without its line end.
std::array<std::string, 9> event_lines(const EventRecord& event);
[[nodiscard]] platform::Failure write_event(platform::TextOutput& out, const EventRecord& event);
// The event's nine lines, each ended by CR LF, as write_event writes them.
std::string event_text(const EventRecord& event);

// Reads the records of an OCCELMNT text one after the other.
class OccelmntReader {
public:
    enum class Result { event, end, cut_short };
    explicit OccelmntReader(platform::TextInput input) : input_(std::move(input)) {}
    // The next record; cut_short when the text ends inside a record (its lines are not parsed).
    Result next(EventRecord& event);
    // Line number (1-based) of the first line of the record last read.
    long record_line() const { return record_line_; }
    // The lines of the record last read, without their line ends.
    const std::array<std::string, 9>& lines() const { return lines_; }

private:
    platform::TextInput input_;
    long lines_read_ = 0;
    long record_line_ = 0;
    std::array<std::string, 9> lines_;
};

// The fields of a record from its nine lines.
EventRecord parse_event(const std::array<std::string, 9>& lines);

// The date parts readers take from line 1: year from columns 1-5, month name 7-9, day from 11.
struct EventDate {
    double year = 0;
    int month = 0;  // 0 when the name is none of the twelve
    double day = 0;
};
EventDate parse_event_date(std::string_view date_text);

// The asteroid number readers take from line 2: the value of its first five characters, plain
// or packed ("D6199 Eris" is 136199); 0 for a planet.
double event_asteroid_number(std::string_view object_text);

// Line 2 as listings show it: a packed number in full ("136199 Eris" for "D6199 Eris"); any
// other text as it stands.
std::string event_object_shown(std::string_view object_text);

}  // namespace zelmar::events
