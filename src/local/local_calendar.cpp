/*
 * Builds iCalendar text from the local rows, using libical functions looked up at run time.
 * calendar_text makes one calendar component, fills and attaches an event for each row, turns the
 * whole into a string and then frees it. The helpers supply the parts: calendar_uid the identity,
 * description the long text, utc_time the moments. Calls to libical go through ical(), which
 * throws FatalError when the library cannot be had, so making a calendar can fail even with no
 * rows.
 */
#include "local/local_calendar.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <libical/ical.h>

#include "platform/platform.hpp"
#include "platform/shared_library.hpp"
#include "ui/formats.hpp"

namespace zelmar::local {

namespace {

// Letters and digits as they are, a run of anything else one "-".
std::string uid_part(const std::string& text) {
    // Full stops and plus signs are kept as well. "2031 Jan  5" becomes "2031-Jan-5"; a text with
    // nothing to keep becomes empty.
    std::string out;
    for (unsigned char c : text) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '+';
        // A dash is added only after a kept character, so none leads and none doubles; the loop
        // below drops one left at the end.
        if (keep) out += static_cast<char>(c);
        else if (!out.empty() && out.back() != '-') out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// The functions of libical the calendar uses, from the library loaded when a calendar is first
// made (libical is not linked: it brings the ICU libraries, some 30 MB, to every start).
#define ZELMAR_ICAL_FUNCTIONS(X) \
    X(icalcomponent_add_component) \
    X(icalcomponent_add_property) \
    X(icalcomponent_as_ical_string_r) \
    X(icalcomponent_free) \
    X(icalcomponent_new_vcalendar) \
    X(icalcomponent_new_vevent) \
    X(icalproperty_new_calscale) \
    X(icalproperty_new_description) \
    X(icalproperty_new_dtend) \
    X(icalproperty_new_dtstamp) \
    X(icalproperty_new_dtstart) \
    X(icalproperty_new_geo) \
    X(icalproperty_new_location) \
    X(icalproperty_new_prodid) \
    X(icalproperty_new_summary) \
    X(icalproperty_new_transp) \
    X(icalproperty_new_uid) \
    X(icalproperty_new_version) \
    X(icaltime_from_timet_with_zone) \
    X(icaltimezone_get_utc_timezone)

// Each name in the list becomes a member called through ical(), so a further libical function has
// to be added to the list before it can be used.
ZELMAR_LIBRARY_FUNCTIONS_STRUCT(IcalFunctions, ZELMAR_ICAL_FUNCTIONS)

const IcalFunctions& ical() {
    const IcalFunctions* const f = platform::library_functions<IcalFunctions>({"libical.so.3", "libical.so"});
    // Turning null into an exception here lets callers use the reference without a check.
    if (!f)
        throw platform::FatalError(platform::Failure::file(platform::err::kFileNotFound),
                                   "load libical.so.3 (the iCalendar library)");
    return *f;
}

icaltimetype utc_time(long long unix_seconds) {
    // The 0 says the value is a time of day and not a whole date; the UTC zone has it written with
    // a closing Z.
    return ical().icaltime_from_timet_with_zone(static_cast<time_t>(unix_seconds), 0, ical().icaltimezone_get_utc_timezone());
}

std::string description(const LocalRow& r) {
    const LocalCircumstances& c = r.at_site;
    const UtcParts u = utc_parts(c.site_jd);
    // snprintf stops at the size of the buffer, so a longer description would be cut short. Text
    // added after this goes into a string and has no such limit.
    char text[2048];
    // The ground distance is signed, but the side is given in words, so the sign is dropped: -3.2
    // with side "south" reads "3.2 km south". A distance that was not worked out shows as "-".
    const auto km = [](const std::optional<double>& v) {
        char t[32];
        if (!v) return std::string("-");
        std::snprintf(t, sizeof t, "%.1f km", std::fabs(*v));
        return std::string(t);
    };
    std::snprintf(text, sizeof text,
                  "%s occults %s (mag %.1f) at %04d-%02d-%02d %02d:%02d:%04.1f UT (%s) as seen from %s.\n"
                  "%s: %s %s of the centre line, %s from the nearer limit; the star is hidden %.1f s.\n"
                  "Magnitude drop %.2f (with the companions merged %.2f); the object is mag %.1f.\n"
                  "Star at altitude %.0f deg, azimuth %.0f deg; Sun at %.0f deg; Moon %.0f deg away, %.0f%% lit.",
                  r.object.c_str(), r.star.c_str(), r.event.star_mag, u.year, u.month, u.day, u.hour, u.minute, u.second,
                  r.local_time.c_str(), site_label(r.site).c_str(), c.inside ? "Inside the path" : "Outside the path",
                  km(c.ground_distance_km).c_str(), c.side.c_str(), km(c.limit_distance_km).c_str(), c.duration_s,
                  r.event.mag_drop, r.companions.merged_mag_drop, r.event.object_mag, c.star_altitude_deg,
                  c.star_azimuth_deg, c.sun_altitude_deg, c.moon_distance_deg, c.moon_illuminated_percent);
    std::string d = text;
    if (c.probability) {
        char p[128];
        // The probability is a fraction from 0 to 1, so 0.25 is written as 25%.
        std::snprintf(p, sizeof p, "\nProbability of an occultation here: %.0f%% (path known to %.1f km, 1 sigma).",
                      *c.probability * 100, c.sigma_km ? *c.sigma_km : 0.0);
        d += p;
    }
    if (!r.companions.stars.empty()) d += "\nCompanions within 10\": " + companions_text(r.companions) + ".";
    // local_circumstances sets these hours only for planets, so other objects get no such line.
    // One of the two is enough to write it.
    if (c.disappearance_hours || c.reappearance_hours)
        d += "\nDisappearance " + time_of_day_text(c.disappearance_hours) + " UT, reappearance " +
             time_of_day_text(c.reappearance_hours) + " UT.";
    return d;
}

}  // namespace

// Uses only the event's texts and the station, not the computed site time or dtstamp, so working
// the row out again gives the same UID.
std::string calendar_uid(const LocalRow& r) {
    const events::EventView& e = r.event;
    char place[64];
    // The forced signs also keep the two numbers apart: 13.405 and 52.52 give "+13.4050+52.5200".
    // Four decimals are about 11 m of latitude, so stations with the same name closer than that
    // can share a UID.
    std::snprintf(place, sizeof place, "%+.4f%+.4f", r.site.longitude, r.site.latitude);
    std::string uid = uid_part(ui::trimmed(e.date_text)) + "-" + uid_part(ui::trimmed(e.time_text)) + "-" +
                      uid_part(ui::trimmed(e.object_text)) + "-" + uid_part(ui::trimmed(e.star_name)) + "-" +
                      (r.site.name.empty() ? std::string("site") : uid_part(r.site.name)) + place;
    return uid + "@zelmar3";
}

std::string calendar_text(const std::vector<LocalRow>& rows, long long dtstamp_unix) {
    // The first use of ical() here throws before any component exists, so a missing library leaves
    // nothing to free.
    icalcomponent* calendar = ical().icalcomponent_new_vcalendar();
    ical().icalcomponent_add_property(calendar, ical().icalproperty_new_version("2.0"));
    ical().icalcomponent_add_property(calendar, ical().icalproperty_new_prodid("-//zelmar3//occultations at the site//EN"));
    ical().icalcomponent_add_property(calendar, ical().icalproperty_new_calscale("GREGORIAN"));
    for (const LocalRow& r : rows) {
        const UtcParts u = utc_parts(r.at_site.site_jd);
        icalcomponent* event = ical().icalcomponent_new_vevent();
        ical().icalcomponent_add_property(event, ical().icalproperty_new_uid(calendar_uid(r).c_str()));
        ical().icalcomponent_add_property(event, ical().icalproperty_new_dtstamp(utc_time(dtstamp_unix)));
        // Start and end lie 120 seconds either side of the site's time: 22:10:30 gives an entry
        // from 22:08:30 to 22:12:30.
        ical().icalcomponent_add_property(event, ical().icalproperty_new_dtstart(utc_time(u.unix_seconds - 60 * kCalendarMarginMinutes)));
        ical().icalcomponent_add_property(event, ical().icalproperty_new_dtend(utc_time(u.unix_seconds + 60 * kCalendarMarginMinutes)));
        char magnitude[16];
        std::snprintf(magnitude, sizeof magnitude, "%.1f", r.event.star_mag);
        const std::string summary =
            r.object + " occults " + r.star + " (" + magnitude + "): " + inside_text(r.at_site);
        ical().icalcomponent_add_property(event, ical().icalproperty_new_summary(summary.c_str()));
        ical().icalcomponent_add_property(event, ical().icalproperty_new_location(site_label(r.site).c_str()));
        icalgeotype geo{};
        geo.lat = r.site.latitude;
        // Sites may be given as east longitudes up to 360, while GEO takes -180 to 180: 200
        // becomes -160.
        geo.lon = r.site.longitude > 180 ? r.site.longitude - 360 : r.site.longitude;
        ical().icalcomponent_add_property(event, ical().icalproperty_new_geo(geo));
        ical().icalcomponent_add_property(event, ical().icalproperty_new_description(description(r).c_str()));
        // The entry does not mark its time as busy.
        ical().icalcomponent_add_property(event, ical().icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        // From here the calendar owns the event, so it must not be freed on its own.
        ical().icalcomponent_add_component(calendar, event);
    }
    // The _r form returns memory the caller has to free, hence the copy into out before std::free.
    // A null result gives an empty string, and std::free accepts null.
    char* text = ical().icalcomponent_as_ical_string_r(calendar);
    std::string out = text ? text : "";
    std::free(text);
    // Frees the attached events and their properties too.
    ical().icalcomponent_free(calendar);
    return out;
}

}  // namespace zelmar::local
