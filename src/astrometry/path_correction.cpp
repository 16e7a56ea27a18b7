#include "astrometry/path_correction.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "astrometry/astrometry_screen.hpp"
#include "astrometry/correction_statistics.hpp"
#include "catalogue/asteroid_ephemeris.hpp"
#include "catalogue/observatory.hpp"
#include "ephemeris/planet_series.hpp"
#include "time/angle_constants.hpp"
#include "time/calendar.hpp"
#include "time/delta_t.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::astrometry {

using time::kDegreesPerRadian;

using platform::Console;
using platform::Platform;
using ui::print_at;

namespace {

// The Earth's equatorial radius seen from 1 AU, seconds of arc: the horizontal parallax of an
// object at distance d AU is this / d.
constexpr double kParallaxAt1Au = 8.794;
constexpr int kDateRow = 8;

// The elements record of the event: line 8 holds its bytes from the equinox through the slope
// parameter.
elements::AsteroidRecord event_elements(const events::EventRecord& e) {
    return elements::decode_record(std::string(20, ' ') + elements::fit_field(e.elements_text, 104) + "   \r");
}

// A difference of right ascensions in degrees brought into -180..180: a place just after 0h
// and one just before 24h are close, not a turn apart.
double ra_difference(double a_deg, double b_deg) {
    // For 0.1 and 359.9 the difference of -359.8 becomes 0.2 after one turn is added.
    double d = a_deg - b_deg;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

float numeric(std::string_view text) { return static_cast<float>(ui::read_number(text)); }

// An asteroid event (a planet event has no elements) of the asteroid.
bool is_event_of(const events::EventRecord& e, float asteroid_number) {
    return !e.is_planet && events::event_asteroid_number(e.object_text) == asteroid_number;
}

// The weighted sums of the shifts of one file's positions.
struct ShiftSums {
    float x = 0, y = 0, w = 0;
    int used = 0;

    // Stores the shift in the record and counts it, unless it is a blunder.
    void take(std::string& bytes, long n, AstrometryKind kind, AstrometryRecord& r, float weight, float dx, float dy) {
        // One component at the limit rejects the whole position: with 3.0 east and 0.1 north, the
        // record bytes, the sums and the count all stay as they were.
        if (std::abs(dx) >= kBlunderLimit || std::abs(dy) >= kBlunderLimit) return;
        r.shift_east = ui::format_signed_3dp(dx);
        r.shift_north = ui::format_signed_3dp(dy);
        put_record(bytes, n, kind, r);
        // The sums take the unrounded shifts while the record holds the formatted text, so the
        // means shown from here can differ slightly from those the statistics work out from the
        // records.
        x += weight * dx;
        y += weight * dy;
        w += weight;
        ++used;
    }
    // With no weight summed the divisor is 1, so a file without used positions has a mean of 0.
    float mean_x() const { return x / (w == 0 ? 1 : w); }
    float mean_y() const { return y / (w == 0 ? 1 : w); }
};

}  // namespace

CorrectionEvent correction_event(platform::Files& files, const events::EventRecord& e) {
    CorrectionEvent found;
    found.event = e;
    found.elements = event_elements(e);
    platform::TextInput table;
    if (files.exists("\\zelmar\\deltat.dat") && !files.open_input("\\zelmar\\deltat.dat", table)) {
        const float year = numeric(e.elements_text.substr(std::min<size_t>(18, e.elements_text.size()), 4));
        const time::DeltaTLookup dt = time::lookup_delta_t(table.contents(), year);
        if (dt.found) found.delta_t_s = dt.delta_t_s;
    }
    return found;
}

LookupResult find_correction_event(platform::Files& files, platform::TextInput occelmnt, float asteroid_number,
                                   double star_number, CorrectionEvent& found, const std::function<void()>& on_event) {
    events::OccelmntReader reader(std::move(occelmnt));
    events::EventRecord e;
    while (reader.next(e) == events::OccelmntReader::Result::event) {
        if (on_event) on_event();
        if (reader.lines()[7].size() <= 1) return LookupResult::no_elements;
        if (!is_event_of(e, asteroid_number)) continue;
        const bool catalogue_star = e.star_name.compare(0, 3, "PPM") == 0;
        if (catalogue_star && ui::read_number(e.star_name.substr(3, 7)) != star_number) continue;
        found = correction_event(files, e);
        return LookupResult::found;
    }
    return LookupResult::not_found;
}

LookupResult find_nearest_event(platform::Files& files, platform::TextInput occelmnt, float asteroid_number,
                                double jd_ut, CorrectionEvent& found) {
    events::OccelmntReader reader(std::move(occelmnt));
    events::EventRecord e;
    std::optional<events::EventRecord> best;
    double best_distance = 0;
    while (reader.next(e) == events::OccelmntReader::Result::event) {
        if (reader.lines()[7].size() <= 1 || !is_event_of(e, asteroid_number)) continue;
        const events::EventDate date = events::parse_event_date(e.date_text);
        const double event_jd = time::julian_day(static_cast<float>(date.year), static_cast<float>(date.month),
                                                 static_cast<float>(date.day)) +
                                e.t0_hours / 24;
        if (!best || std::abs(event_jd - jd_ut) < best_distance) {
            best = e;
            best_distance = std::abs(event_jd - jd_ut);
        }
    }
    if (!best) return LookupResult::not_found;
    found = correction_event(files, *best);
    return LookupResult::found;
}

MeasuredPlace measured_place(const AstrometryRecord& r) {
    MeasuredPlace m;
    const float day = numeric(r.day);
    // The whole day goes through julian_day and the fraction is added afterwards. The day is a
    // float, so near the end of a month its steps are about 0.000002 day, some 0.16 s.
    m.jd_ut = time::julian_day(numeric(r.year), numeric(r.month), std::floor(day)) + (day - std::floor(day));
    // 12h 30m 36s is 12.51 hours, and times 15 that is 187.65 degrees.
    m.ra_deg = (ui::read_number(r.ra_hours) + ui::read_number(r.ra_minutes) / 60 + ui::read_number(r.ra_seconds) / 3600) * 15;
    m.dec_deg = std::abs(ui::read_number(r.dec_degrees)) + ui::read_number(r.dec_minutes) / 60 +
                ui::read_number(r.dec_seconds) / 3600;
    // The sign is looked for in the text because "-00" reads as zero and would lose it: -00 30 00
    // becomes -0.5 degrees. The absolute value above lets minutes and seconds add to the size
    // before the sign is put on.
    if (r.dec_degrees.find('-') != std::string::npos) m.dec_deg = -m.dec_deg;
    m.weight = numeric(r.weight);
    return m;
}

bool UnknownObservatories::names(std::string_view code) const {
    return std::any_of(codes.begin(), codes.end(), [&](const Code& c) { return c.code == code; });
}

std::string UnknownObservatories::text() const {
    std::string out;
    for (const Code& c : codes) {
        const std::string code = ui::trimmed(c.code);
        const std::string shown = code.empty() ? "(blank)" : code;
        out += (out.empty() ? "" : ", ") + shown + " (" + std::to_string(c.positions) +
               (c.positions == 1 ? " position)" : " positions)");
    }
    return out;
}

UnknownObservatories leave_out_unknown_observatories(platform::Files& files, std::string& asteroid_bytes) {
    UnknownObservatories unknown;
    const long count = whole_record_count(static_cast<long>(asteroid_bytes.size()), AstrometryKind::asteroid);
    for (long n = 1; n <= count; ++n) {
        AstrometryRecord r = decode_astrometry(record_at(asteroid_bytes, n, AstrometryKind::asteroid), AstrometryKind::asteroid);
        if (!unknown.names(r.observatory_code) && catalogue::observatory_known(files, r.observatory_code)) {
            ++unknown.left;
            continue;
        }
        if (!unknown.names(r.observatory_code)) unknown.codes.push_back({r.observatory_code, 0});
        for (UnknownObservatories::Code& c : unknown.codes)
            if (c.code == r.observatory_code) ++c.positions;
        ++unknown.positions;
        r.shift_east = r.shift_north = std::string(kNoShift);
        put_record(asteroid_bytes, n, AstrometryKind::asteroid, r);
    }
    return unknown;
}

ShiftPass compute_position_shifts(ephemeris::TreeEphemeris& files, const CorrectionEvent& ce,
                                  std::string& asteroid_bytes, std::string& star_bytes) {
    ShiftPass pass;
    pass.unknown = leave_out_unknown_observatories(files.files(), asteroid_bytes);
    // The asteroid: measured place against the place from the event's elements, seen from the
    // observatory of the measurement.
    ShiftSums asteroid_sums, star_sums;
    double last_dec_c = 0, last_parallax = 0;
    bool have_asteroid = false;
    const long asteroids = whole_record_count(static_cast<long>(asteroid_bytes.size()), AstrometryKind::asteroid);
    for (long n = 1; n <= asteroids; ++n) {
        AstrometryRecord r = decode_astrometry(record_at(asteroid_bytes, n, AstrometryKind::asteroid), AstrometryKind::asteroid);
        if (pass.unknown.names(r.observatory_code)) continue;
        const MeasuredPlace m = measured_place(r);
        const double jd_tt = m.jd_ut + ce.delta_t_s / 86400.0;
        const catalogue::ApparentPlace c = catalogue::asteroid_ephemeris(
            files, ce.elements, ce.event.rates, jd_tt, static_cast<int>(ui::read_number(r.observatory_code)), 0);
        const double parallax = kParallaxAt1Au / c.distance_au;
        const auto dx = static_cast<float>(ra_difference(m.ra_deg, 15 * c.ra_hours) * std::cos(c.dec_degrees / kDegreesPerRadian) /
                                           parallax * 3600);
        const auto dy = static_cast<float>((m.dec_deg - c.dec_degrees) / parallax * 3600);
        last_dec_c = c.dec_degrees;
        last_parallax = parallax;
        have_asteroid = true;
        pass.places_computed = true;
        asteroid_sums.take(asteroid_bytes, n, AstrometryKind::asteroid, r, m.weight, dx, dy);
    }
    pass.asteroid_mean_x = asteroid_sums.mean_x();
    pass.asteroid_mean_y = asteroid_sums.mean_y();
    pass.asteroid_used = asteroid_sums.used;

    // The star: measured place against the catalogue place of the event, at the asteroid's
    // declination and distance (of its last position): a star found east of its place moves
    // the path west.
    const long stars = have_asteroid ? whole_record_count(static_cast<long>(star_bytes.size()), AstrometryKind::star) : 0;
    const double star_ra_deg = ce.event.star_ra_hours * 15;
    for (long n = 1; n <= stars; ++n) {
        AstrometryRecord r = decode_astrometry(record_at(star_bytes, n, AstrometryKind::star), AstrometryKind::star);
        const MeasuredPlace m = measured_place(r);
        const auto dx = static_cast<float>(-ra_difference(m.ra_deg, star_ra_deg) * std::cos(last_dec_c / kDegreesPerRadian) /
                                           last_parallax * 3600);
        const auto dy = static_cast<float>(-(m.dec_deg - ce.event.star_dec_degrees) / last_parallax * 3600);
        star_sums.take(star_bytes, n, AstrometryKind::star, r, m.weight, dx, dy);
    }
    pass.star_mean_x = star_sums.mean_x();
    pass.star_mean_y = star_sums.mean_y();
    pass.star_used = star_sums.used;
    pass.total_x_text = ui::format_signed_3dp(pass.asteroid_mean_x + pass.star_mean_x);
    pass.total_y_text = ui::format_signed_3dp(pass.asteroid_mean_y + pass.star_mean_y);
    return pass;
}

namespace {

// The date of the occultation, typed on row 8; its parts go on to the next at a blank, "-" or
// "/", and a part out of range is asked for again with its range on row 9. Empty when the year
// field is left backwards.
std::string take_date(Platform& p) {
    enum { year, month, day, done } field = year;
    std::string y, m, d;
    // The value of a part when it is within its range; else the range is said.
    const auto in_range = [&](const std::string& text, double lo, double hi, const char* rule) {
        const double v = ui::read_number(text);
        const bool taken = v >= lo && v <= hi;
        print_at(p.console, 9, 1, taken ? std::string(40, ' ') : (std::string(rule) + std::string(40, ' ')).substr(0, 40), 12);
        return taken;
    };
    while (field != done) {
        switch (field) {
            case year: {
                y = ui::edit_date_part(p, kDateRow, 43, 4);
                if (p.back_flag) return {};
                if (in_range(y, 1800, 2200, "A year is 1800 to 2200.")) field = month;
                break;
            }
            case month: {
                m = ui::without_blanks(ui::edit_date_part(p, kDateRow, 48, 2));
                if (in_range(m, 1, 12, "A month is 1 to 12.")) field = p.back_flag ? year : day;
                break;
            }
            case day: {
                d = ui::without_blanks(ui::edit_date_part(p, kDateRow, 51, 2));
                if (in_range(d, 1, 31, "A day is 1 to 31.")) field = p.back_flag ? month : done;
                break;
            }
            case done: break;
        }
    }
    return astrometry_date_name(y, m, d);
}

void draw_opening(Console& con, bool display_only) {
    con.set_colour(15, 0);
    con.clear();
    print_at(con, 1, 1,
             std::string(display_only ? "      Display " : "      Compute ") +
                 "offset of Occultation path, from last-minute astrometry",
             15);
    print_at(con, 2, 1, std::string(80, '\xCD'), 15);
    if (display_only) {
        print_at(con, 3, 1, " This routine computes the mean and standard deviations from the data", 6);
        print_at(con, 4, 1, " previously computed.", 6);
    } else {
        print_at(con, 3, 1, " This routine requires astrometric positions to have been entered via menu", 6);
        print_at(con, 4, 1, " option 'a' in the previous menu. The astrometry is held in two files named", 6);
        print_at(con, 5, 1, " nominally by the date of the occultation.", 6);
    }
    print_at(con, kDateRow, 1, "Date of Asteroidal Occultation (y m d)", 10);
}

void wait_one_character_key(Platform& p) {
    for (;;)
        if (p.wait_key().size() == 1) return;
}

// Names the observatories that are not in the file, on rows 19 and 20. With no asteroid
// position left there is nothing to correct: said, and false after a key.
bool report_unknown_observatories(Platform& p, const UnknownObservatories& unknown) {
    if (unknown.positions == 0) return true;
    int row = 19;
    for (const std::string& line : ui::wrap_words("Not in observty.iau, so left out: " + unknown.text(), 79))
        if (row <= 20) print_at(p.console, row++, 1, line, 12);
    if (unknown.left > 0) return true;
    print_at(p.console, 21, 1, "No asteroid position is left to correct the path from. Press any key to continue", 12);
    wait_one_character_key(p);
    return false;
}

}  // namespace

CorrectionResult correct_path(Platform& p, ephemeris::TreeEphemeris& eph, std::string_view occelmnt_extension,
                              float asteroid_number, bool display_only) {
    const platform::TrapGuard quiet(p.files, platform::skipping_trap());
    Console& con = p.console;
    CorrectionResult result;
    result.asteroid_number = asteroid_number;
    draw_opening(con, display_only);

    std::string date_name;
    std::string asteroid_bytes;
    for (;;) {
        date_name = take_date(p);
        if (date_name.empty()) return result;
        platform::TextInput opened;
        const platform::Failure failure = p.files.open_input(astrometry_path(date_name, AstrometryKind::asteroid), opened);
        if (!failure) {
            print_at(con, 9, 1, std::string(40, ' '), 12);
            asteroid_bytes = opened.contents();
            break;
        }
        print_at(con, 9, 1, "Error: " + open_failure_reason(failure.code()), 12);
    }

    platform::TextInput occelmnt;
    if (p.files.open_input(events::occelmnt_path(occelmnt_extension), occelmnt) ||
        occelmnt.contents().size() < 10) {
        print_at(con, 10, 1, "Error finding OCCELMNT file", 12);
        p.pause_seconds(3);
        return result;
    }

    if (!display_only) {
        // The asteroid's places come from the Earth's series: a damaged file would give a
        // made-up shift.
        if (const platform::Failure fault = ephemeris::planet_series_file_fault(p.files, 3)) {
            int row = 10;
            for (const std::string& line : ui::wrap_words("Error: the file " + fault.message(), 79))
                print_at(con, row++, 1, line, 12);
            p.pause_seconds(3);
            return result;
        }
        const std::string star_path = astrometry_path(date_name, AstrometryKind::star);
        std::string star_bytes;
        // Star positions the trap skipped are none: the shift is the asteroid's alone.
        (void)read_astrometry_bytes(p.files, star_path, star_bytes);
        const double star_number =
            ui::read_number(decode_astrometry(record_at(star_bytes, 1, AstrometryKind::star), AstrometryKind::star).object_number);
        print_at(con, 12, 46, "east        north", 6);
        print_at(con, 13, 47, "dX          dY", 6);

        const long asteroids = whole_record_count(static_cast<long>(asteroid_bytes.size()), AstrometryKind::asteroid);
        CorrectionEvent event;
        if (asteroids > 0) {
            // The lookup is made for the asteroid the records hold. Without a star position
            // there is no star number to tell the asteroid's events apart: its event nearest in
            // time to the first position is taken.
            short spinner = 0;
            const AstrometryRecord first =
                decode_astrometry(record_at(asteroid_bytes, 1, AstrometryKind::asteroid), AstrometryKind::asteroid);
            const float wanted = numeric(first.object_number);
            const LookupResult looked =
                whole_record_count(static_cast<long>(star_bytes.size()), AstrometryKind::star) == 0
                    ? find_nearest_event(p.files, std::move(occelmnt), wanted, measured_place(first).jd_ut, event)
                    : find_correction_event(p.files, std::move(occelmnt), wanted, star_number, event,
                                            [&] { ui::spinner_step(con, spinner); });
            if (looked != LookupResult::found) {
                if (looked == LookupResult::no_elements) {
                    print_at(con, 10, 1, "Elements not available in file OCCELMNT." + std::string(occelmnt_extension), 12);
                    p.pause_seconds(4);
                }
                result.asteroid_number = wanted;
                print_at(con, 10, 1,
                         ui::format_using("Elements of ##### not available in file OCCELMNT.\\ \\",
                                          {wanted, std::string(occelmnt_extension)}) +
                             "Press any key to continue",
                         12);
                wait_one_character_key(p);
                return result;
            }
        }
        const ShiftPass pass = compute_position_shifts(eph, event, asteroid_bytes, star_bytes);
        // The screen goes on in the colour of the series, as it always has after an ephemeris
        // (no failure is shown meanwhile: every one is skipped here).
        if (pass.places_computed) con.set_colour(ephemeris::kSeriesColour);
        // The positions left out keep no shift of an earlier correction.
        platform::Failure unsaved;
        if (pass.asteroid_used > 0 || pass.unknown.positions > 0)
            unsaved = write_astrometry_bytes(p.files, astrometry_path(date_name, AstrometryKind::asteroid), asteroid_bytes);
        if (!unsaved && pass.star_used > 0) unsaved = write_astrometry_bytes(p.files, star_path, star_bytes);
        if (unsaved) {
            // The statistics are taken from the files: shifts they do not hold give none.
            print_at(con, 10, 1, "Error: " + open_failure_reason(unsaved.code()) + " - the shifts were not saved", 12);
            p.pause_seconds(3);
            return result;
        }
        print_at(con, 14, 1,
                 "Average Path shift     : asteroid           " + ui::format_signed_3dp(pass.asteroid_mean_x) + "      " +
                     ui::format_signed_3dp(pass.asteroid_mean_y),
                 3);
        print_at(con, 15, 1,
                 "  in Earth radii       : star               " + ui::format_signed_3dp(pass.star_mean_x) + "      " +
                     ui::format_signed_3dp(pass.star_mean_y),
                 3);
        print_at(con, 17, 1, "                       : total shift        " + pass.total_x_text + "      " + pass.total_y_text, 3);
        if (!report_unknown_observatories(p, pass.unknown)) return result;
    }

    std::string star_bytes;
    // What the trap skipped reads as no positions, as in the pass above.
    (void)read_astrometry_bytes(p.files, astrometry_path(date_name, AstrometryKind::star), star_bytes);
    if (display_only) {
        // Shifts stored for a position whose observatory is not in the file are not shown.
        if (!report_unknown_observatories(p, leave_out_unknown_observatories(p.files, asteroid_bytes))) return result;
    } else {
        (void)read_astrometry_bytes(p.files, astrometry_path(date_name, AstrometryKind::asteroid), asteroid_bytes);
    }
    const ShiftStatistics st = correction_statistics(p, asteroid_bytes, star_bytes);
    result.assigned = true;
    result.shift_x_text = st.shift_x_text;
    result.shift_y_text = st.shift_y_text;
    result.sigma_x = st.sigma_x;
    result.sigma_y = st.sigma_y;
    result.asteroid_number = st.asteroid_number;
    result.positions = st.asteroid_positions + st.star_positions;
    return result;
}

}  // namespace zelmar::astrometry
