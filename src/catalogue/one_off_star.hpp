#pragma once
// The one-off star: a single star the user types in, searched instead of the PPM zones. It is
// record 1 of \zelmar\starcats\special.dat, 24 bytes: the 14-byte star record of the
// catalogue zones followed by a 10-character name. Its catalogue number is -1 wherever one is
// shown (record 1 - 2, with no zone header).
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/star_record.hpp"
#include "platform/platform.hpp"

namespace zelmar::catalogue {

inline constexpr std::string_view kOneOffFile = "\\zelmar\\starcats\\special.dat";
constexpr int kOneOffRecordBytes = 24;
constexpr int kOneOffNameBytes = 10;
constexpr long kOneOffNumber = -1;

struct OneOffStar {
    StarBytes bytes{};   // B1..B14 as stored
    StarRecord star;     // decoded, number -1
    std::string name = std::string(kOneOffNameBytes, '\0');  // 10 characters as stored
};

// Record 1 of special.dat. A file that is missing or shorter than a record gives a record of
// zero bytes; a missing file is not created by reading.
OneOffStar read_one_off_star(platform::Files& files);

// The 10-character name, as the main menu shows it (zero bytes as blanks), or "damaged   "
// when one_off_star_fault finds the record damaged.
std::string one_off_star_name(platform::Files& files);

// What makes special.dat unusable, or nothing when it is sound or missing: the file damaged,
// and why ("is empty", "holds 10 of its 24 bytes", "its star lies outside the sky (declination
// 150 degrees)", "its magnitude 99.9 is no star's", "its name holds characters that are no text").
platform::Failure one_off_star_fault(platform::Files& files);

// The values the editor shows for a record, decoded its own way: the declination's degrees
// are clamped at -90 and carry their sign apart (-0 30 is shown as "-" and 0), negative
// seconds of declination show as 0.
struct OneOffForm {
    double ra_hours = 0, ra_minutes = 0, ra_seconds = 0;
    bool dec_negative = false;
    double dec_degrees = 0;  // size, after the sign rule
    double dec_minutes = 0, dec_seconds = 0;
    double pm_ra = 0;   // seconds of time per year
    double pm_dec = 0;  // arc seconds per year
    double magnitude = 0;
};
OneOffForm one_off_form(const StarBytes& b);

// The texts typed in the editor's fields.
struct OneOffTexts {
    std::string ra_hours, ra_minutes, ra_seconds;
    std::string dec_degrees;  // with its sign: "-" anywhere in it makes the declination southern
    std::string dec_minutes, dec_seconds;
    std::string pm_ra, pm_dec, magnitude;
};

// The numeric fields of the form, in the order the editor visits them.
enum class OneOffField { ra_hours, ra_minutes, ra_seconds, dec_degrees, dec_minutes, dec_seconds, pm_ra, pm_dec, magnitude };

// The text of one field of the form.
std::string& field_text(OneOffTexts& texts, OneOffField field);
const std::string& field_text(const OneOffTexts& texts, OneOffField field);

// True when the typed text of a field gives bytes that fit: 0..255, and 0..127 for the hours
// (bit 7 of their byte is the skip flag) and for both minutes (their bit 7 is not read). So
// hours and minutes 0..127, seconds of RA below 65.536, degrees -127..127, seconds of
// declination -128 up to below 128, proper motions -1.7928..0.7671 s and -17.928..7.671"
// per year, magnitude -10..15.5.
bool one_off_field_fits(OneOffField field, std::string_view text);

// The first field whose text does not fit, or none.
std::optional<OneOffField> one_off_field_out_of_range(const OneOffTexts& texts);

// The record the editor writes for the typed texts; B14 is kept from `previous`. The texts
// must be in range (one_off_field_out_of_range).
StarBytes encode_one_off(const OneOffTexts& texts, const StarBytes& previous);

// Writes record 1: the star bytes and the name, cut or padded with blanks to 10 characters.
[[nodiscard]] platform::Failure write_one_off_star(platform::Files& files, const StarBytes& bytes, std::string_view name);

// The editor of the main menu's key "e": shows record 1, lets the user type each value (a
// value whose byte would not fit is asked for again), asks "Is data OK?" and writes record 1.
void edit_one_off_star(platform::Platform& p);

}  // namespace zelmar::catalogue
