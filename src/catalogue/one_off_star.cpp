/*
 * Keeps a single user-entered star in a one-record file: star bytes followed by a name. Reading
 * decodes the bytes into a star, and one_off_form turns the same bytes into the numbers the editor
 * shows. Typed texts go the other way: one_off_field_fits checks them, encode_one_off lays them
 * over the previous bytes, and write_one_off_star stores the result. Checking and encoding share
 * the same byte helpers, so the texts must be checked before they are encoded. The fault check
 * examines a stored record separately, before its name is shown in one_off_star_name.
 */
#include "catalogue/one_off_star.hpp"

#include <cstdio>

#include <algorithm>
#include <cmath>

#include "time/angle_constants.hpp"
#include "ui/number_text.hpp"

namespace zelmar::catalogue {

namespace {

// Added to a scaled proper motion so that negative values can be stored in unsigned bytes;
// one_off_form takes it off again.
constexpr int kProperMotionOffset = 17928;

// The nearest whole number, halves to even, as every byte of the record is rounded.
double nearest(double v) { return std::nearbyint(v); }

// A NaN fails both comparisons and so does not fit.
bool in_byte(double v, double top = 255) { return v >= 0 && v <= top; }

// The degrees are shown with their sign apart ("- 5"), so the blanks between the sign and
// the digits are not taken as the end of the number.
double degrees_value(std::string_view text) {
    std::string squeezed;
    for (char c : text)
        if (c != ' ') squeezed.push_back(c);
    return ui::read_number(squeezed);
}

// The sign is looked for in the text because "-0" and "0" are equal as numbers but are stored
// differently.
bool has_minus(std::string_view text) { return text.find('-') != std::string_view::npos; }

// The two bytes of a proper motion: E = floor(value x scale + 17928.1), high = E div 100.
struct BytePair {
    double high, low;
};
// With scale 10000, 0.0123 gives 123 + 17928 = 18051, stored as 180 and 51. The extra 0.1 keeps a
// product that falls just short of a whole number from being floored one step too low.
BytePair proper_motion_bytes(double value, double scale) {
    const double e = std::floor(value * scale + kProperMotionOffset + 0.1);
    const double high = std::floor(e / 100);
    return {high, e - 100 * high};
}

// Milliseconds of the seconds of RA, as two bytes. The milliseconds are taken to the nearest
// whole first, so that a value such as 0.256 s cannot give a low byte of 256.
BytePair ra_seconds_bytes(double seconds) {
    // 12.345 s is 12345 ms, stored as 48 and 57, since 48 x 256 + 57 = 12345.
    const double ms = nearest(seconds * 1000);
    const double high = std::floor(ms / 256);
    return {high, ms - 256 * high};
}

double dec_degrees_byte(std::string_view text) {
    // The further 1 for a minus keeps the sign at zero degrees: "0" gives 128, "-0" gives 127 and
    // "-5" gives 122.
    return nearest(degrees_value(text) + 128 - (has_minus(text) ? 1 : 0));
}

BytePair dec_seconds_bytes(double seconds) {
    const double whole = std::floor(seconds);
    // 12.34 gives 140 and 162. The hundredths may round up to 100 without a carry: 12.996 gives
    // 140 and 228, which reads back as 12 + 1.00 = 13.
    return {nearest(whole + 128), nearest((seconds - whole) * 100 + 128)};
}

// Tenths of a magnitude above -10: 12.5 gives 225, and 15.5 gives 255, the largest that fits.
double magnitude_byte(double magnitude) { return nearest(magnitude * 10 + 100); }


// Converting a double beyond the range of unsigned char is undefined, so the value is clamped
// first. Values that passed one_off_field_fits are not changed by this.
unsigned char byte(double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 255.0)); }

}  // namespace

OneOffStar read_one_off_star(platform::Files& files) {
    OneOffStar one;
    // The file is opened only when it exists. If it is missing or cannot be read, the bytes and
    // the name keep their defaults.
    if (files.exists(kOneOffFile)) {
        platform::RecordFile file;
        std::string record;
        if (!files.open_record_file(kOneOffFile, kOneOffRecordBytes, file) && !file.read(1, record)) {
            one.bytes = star_bytes(record);
            one.name = record.substr(kStarRecordBytes, kOneOffNameBytes);
        }
    }
    // Decoding stands outside the condition so that the default bytes give a star too. The number
    // is set afterwards, because decode_star supplies the whole star and would overwrite it.
    one.star = decode_star(one.bytes);
    one.star.number = kOneOffNumber;
    return one;
}

namespace {

// Why special.dat cannot be used; empty when it can.
std::string one_off_star_damage(platform::Files& files) {
    const auto entry = files.stat(kOneOffFile);
    // A missing file is no damage.
    if (!entry) return {};
    if (entry->size == 0) return "is empty";
    // The size is tested before the record is read, since missing bytes that read as zeros could
    // pass for a star not yet entered.
    if (entry->size < static_cast<std::uintmax_t>(kOneOffRecordBytes))
        return "holds " + std::to_string(entry->size) + " of its " + std::to_string(kOneOffRecordBytes) + " bytes";
    const OneOffStar one = read_one_off_star(files);
    // The cast keeps characters from 128 up from counting as negative, and so as control
    // characters, where char is signed. Zero bytes are let through.
    for (char c : one.name)
        if (c != '\0' && (static_cast<unsigned char>(c) < 32 || c == 127)) return "its name holds characters that are no text";
    // A star record of zero bytes is the one-off star not yet entered, shown as the editor shows it.
    if (one.bytes == StarBytes{}) return {};
    using time::kDegreesPerRadian;
    // Right ascension goes from radians to degrees and then, at 15 degrees an hour, to hours.
    const double dec = one.star.dec_rad * kDegreesPerRadian, ra = one.star.ra_rad * kDegreesPerRadian / 15;
    char where[64];
    // Written as a negated range so that a NaN is caught as well; the two tests below do the same.
    if (!(dec >= -90 && dec <= 90)) {
        std::snprintf(where, sizeof where, "declination %.0f degrees", dec);
        return std::string("its star lies outside the sky (") + where + ")";
    }
    if (!(ra >= 0 && ra < 24)) {
        std::snprintf(where, sizeof where, "right ascension %.0f hours", ra);
        return std::string("its star lies outside the sky (") + where + ")";
    }
    if (!(one.star.magnitude >= -2 && one.star.magnitude <= 25)) {
        std::snprintf(where, sizeof where, "%.1f", one.star.magnitude);
        return std::string("its magnitude ") + where + " is no star's";
    }
    return {};
}

}  // namespace

platform::Failure one_off_star_fault(platform::Files& files) {
    std::string why = one_off_star_damage(files);
    // An empty reason becomes a default Failure, which tests as false, so callers can use the
    // result directly as a condition.
    return why.empty() ? platform::Failure() : platform::Failure::damaged(std::string(kOneOffFile), std::move(why));
}

std::string one_off_star_name(platform::Files& files) {
    if (one_off_star_fault(files)) return "damaged   ";
    std::string name = read_one_off_star(files).name;
    // A record past the end of the file reads as zero bytes: they show as blanks.
    std::replace(name.begin(), name.end(), '\0', ' ');
    return name;
}

OneOffForm one_off_form(const StarBytes& b) {
    OneOffForm f;
    // Only the low seven bits count, which is why one_off_field_fits stops at 127: a stored 130
    // would come back as 2.
    f.ra_hours = b[0] & 127;
    f.ra_minutes = b[1] & 127;
    f.ra_seconds = (256.0 * b[2] + b[3]) / 1000;
    // The reverse of proper_motion_bytes: 180 and 51 give 18051 - 17928 = 123, or 0.0123. The
    // declination below uses a scale of 1000.
    f.pm_ra = (100.0 * b[4] + b[5] - kProperMotionOffset) / 10000;
    f.pm_dec = (100.0 * b[10] + b[11] - kProperMotionOffset) / 1000;
    int degrees = std::max(b[6] - 128, -90);
    f.dec_minutes = b[7] & 127;
    // Zero bytes would give -129.28 seconds, so the result is held at 0.
    f.dec_seconds = std::max((b[8] - 128) + (b[9] - 128) / 100.0, 0.0);
    // A southern declination stores 127 - its degrees: one more is shown back off.
    if (degrees < 0) {
        // A byte of 122 gives -6 and then -5; 127 gives -1 and then 0, where only this flag still
        // tells that the declination is southern.
        f.dec_negative = true;
        degrees += 1;
    }
    f.dec_degrees = std::abs(degrees);
    f.magnitude = b[12] / 10.0 - 10;
    return f;
}

// Checks whether a value can be stored, not whether it makes sense in the sky: 99 minutes fits.
bool one_off_field_fits(OneOffField field, std::string_view text) {
    const double v = ui::read_number(text);
    switch (field) {
        case OneOffField::ra_hours:
        case OneOffField::ra_minutes:
        case OneOffField::dec_minutes: return in_byte(nearest(v), 127);
        case OneOffField::ra_seconds: {
            const auto [high, low] = ra_seconds_bytes(v);
            // 65.535 s is the most that fits; 65.536 s would need a high byte of 256.
            return in_byte(high) && in_byte(low);
        }
        // Takes the text rather than v, which may have lost the sign of a zero or stopped at a
        // blank after the sign.
        case OneOffField::dec_degrees: return in_byte(dec_degrees_byte(text));
        case OneOffField::dec_seconds: {
            const auto [whole, hundredths] = dec_seconds_bytes(v);
            return in_byte(whole) && in_byte(hundredths);
        }
        case OneOffField::pm_ra:
        case OneOffField::pm_dec: {
            const auto [high, low] = proper_motion_bytes(v, field == OneOffField::pm_ra ? 10000 : 1000);
            return in_byte(high) && in_byte(low);
        }
        case OneOffField::magnitude: return in_byte(magnitude_byte(v));
    }
    return false;
}

std::optional<OneOffField> one_off_field_out_of_range(const OneOffTexts& t) {
    // The first field that does not fit is reported, in the order in which the editor visits them.
    for (OneOffField f : {OneOffField::ra_hours, OneOffField::ra_minutes, OneOffField::ra_seconds,
                          OneOffField::dec_degrees, OneOffField::dec_minutes, OneOffField::dec_seconds,
                          OneOffField::pm_ra, OneOffField::pm_dec, OneOffField::magnitude}) {
        if (!one_off_field_fits(f, field_text(t, f))) return f;
    }
    return std::nullopt;
}

// Expects texts that have passed one_off_field_fits; others are clamped to a byte without notice.
// Bytes not assigned here keep their previous values.
StarBytes encode_one_off(const OneOffTexts& t, const StarBytes& previous) {
    StarBytes b = previous;
    b[0] = byte(nearest(ui::read_number(t.ra_hours)));
    b[1] = byte(nearest(ui::read_number(t.ra_minutes)));
    const auto [ms_high, ms_low] = ra_seconds_bytes(ui::read_number(t.ra_seconds));
    b[2] = byte(ms_high);
    b[3] = byte(ms_low);
    const auto [pma_high, pma_low] = proper_motion_bytes(ui::read_number(t.pm_ra), 10000);
    b[4] = byte(pma_high);
    b[5] = byte(pma_low);
    b[6] = byte(dec_degrees_byte(t.dec_degrees));
    b[7] = byte(nearest(ui::read_number(t.dec_minutes)));
    const auto [s_whole, s_hundredths] = dec_seconds_bytes(ui::read_number(t.dec_seconds));
    b[8] = byte(s_whole);
    b[9] = byte(s_hundredths);
    const auto [pmd_high, pmd_low] = proper_motion_bytes(ui::read_number(t.pm_dec), 1000);
    b[10] = byte(pmd_high);
    b[11] = byte(pmd_low);
    b[12] = byte(magnitude_byte(ui::read_number(t.magnitude)));
    return b;  // B14, the spectral type, stays as it was
}

platform::Failure write_one_off_star(platform::Files& files, const StarBytes& bytes, std::string_view name) {
    std::string record(bytes.begin(), bytes.end());
    // A long name is cut and a short one filled with blanks, so the name part has a fixed length.
    std::string padded(name.substr(0, kOneOffNameBytes));
    padded.resize(kOneOffNameBytes, ' ');
    record += padded;
    platform::RecordFile file;
    if (platform::Failure failure = files.open_record_file(kOneOffFile, kOneOffRecordBytes, file)) return failure;
    return file.write(1, record);
}

std::string& field_text(OneOffTexts& t, OneOffField f) {
    switch (f) {
        case OneOffField::ra_hours: return t.ra_hours;
        case OneOffField::ra_minutes: return t.ra_minutes;
        case OneOffField::ra_seconds: return t.ra_seconds;
        case OneOffField::dec_degrees: return t.dec_degrees;
        case OneOffField::dec_minutes: return t.dec_minutes;
        case OneOffField::dec_seconds: return t.dec_seconds;
        case OneOffField::pm_ra: return t.pm_ra;
        case OneOffField::pm_dec: return t.pm_dec;
        case OneOffField::magnitude: return t.magnitude;
    }
    // The function must return a reference, so a value without a case falls back to the magnitude.
    return t.magnitude;
}

// Dropping const is harmless here because the other overload only picks a member and changes
// nothing, and the result is const again.
const std::string& field_text(const OneOffTexts& t, OneOffField f) { return field_text(const_cast<OneOffTexts&>(t), f); }

}  // namespace zelmar::catalogue
