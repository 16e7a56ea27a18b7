/*
 * Checks the decision that select_event makes for one event in each kind of review pass, and the
 * way EventPass steps through the text of an event file. A fixture record, altered where a case
 * needs it, becomes a view for the observer's values, and the EventUse that comes back is compared
 * with the expected one. The event before it in the file is stood in for by its object and time
 * texts, passed in explicitly, so the cases don't depend on one another. The last test goes
 * through EventPass itself, where next() must be called before the view or the cut-short line is
 * read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "review/review_fixture.hpp"
#include "review/selection.hpp"

namespace zelmar::review {
namespace {

using test::asteroid_event;
using test::planet_event;

// One event through the tests of one pass, for an observer at (0, 0) with the default criteria.
EventUse route(PassKind kind, const events::EventRecord& r, events::ReviewValues v = test::values_at("0   ", "0  "),
               const std::string& previous_object = "", const std::string& previous_time = "") {
    // The view is built from the same values that select_event receives, so a case that changes
    // the observer or a criterion changes both together. With the default empty previous texts no
    // event counts as a duplicate.
    events::EventView e = test::view_of(r, v);
    return select_event(kind, e, v, previous_object, previous_time);
}

// Takes the record by value, so each case alters its own copy and a base record such as
// far_and_below's can be shared between checks.
events::EventRecord with(events::EventRecord r, const std::function<void(events::EventRecord&)>& change) {
    change(r);
    return r;
}

TEST(Selection, SummaryTakesAnEventOnlyWhenEveryTestPasses) {
    const auto far = [](auto& r) { r.y0 = 0.5; };              // 4.4 arc seconds from the observer
    const auto small_drop = [](auto& r) { r.object_mag = 9; };  // brighter than the star: drop 0.29
    const auto short_one = [](auto& r) { r.duration_s = 3; };
    // For an observer at latitude 0 and longitude 0 the sine of the altitude is cos(declination)
    // times cos(this angle). At 180 the star is therefore below the horizon whatever its
    // declination, while at 0 the Sun stands on the upper meridian.
    const auto below = [](auto& r) { r.star_ra_minus_gst = 180; r.sun_ra_minus_gst = 0; };
    const auto daylight = [](auto& r) { r.sun_ra_minus_gst = 30; };
    // An angle of 90 puts the Sun on this observer's horizon, and the further 6 degrees carry it
    // below.
    const auto twilight = [](auto& r) { r.sun_ra_minus_gst = 90 + 6; };  // Sun 6 degrees down: too bright
    // The Sun is placed as in the daylight case and only the star's magnitude is added, so the two
    // rows together pin down the exemption for bright stars.
    const auto bright_star_in_daylight = [](auto& r) { r.sun_ra_minus_gst = 30; r.star_mag = 3.5; };
    const auto faint_near_sun = [](auto& r) { r.star_mag = 8.5; r.sun_ra_minus_gst = 13; };
    // The planet rows show which tests planets escape: distance, drop and daylight. Duration still
    // applies to them, and so does the separation from the Sun, where a star of 8.5 fails at 13
    // degrees and passes at 16.
    const struct { const char* name; events::EventRecord record; EventUse use; } cases[] = {
        {"near the path, star up, dark", asteroid_event(), EventUse::add_summary},
        {"too far from the path", with(asteroid_event(), far), EventUse::none},
        {"drop too small", with(asteroid_event(), small_drop), EventUse::none},
        {"too short", with(asteroid_event(), short_one), EventUse::none},
        {"star below the horizon", with(asteroid_event(), below), EventUse::none},
        {"in daylight", with(asteroid_event(), daylight), EventUse::none},
        {"in bright twilight", with(asteroid_event(), twilight), EventUse::none},
        {"a star brighter than 4 in daylight", with(asteroid_event(), bright_star_in_daylight), EventUse::add_summary},
        {"a star of 8.5 13 degrees from the Sun", with(asteroid_event(), faint_near_sun), EventUse::none},
        {"planet: far, no drop, in daylight", with(planet_event(), [&](auto& r) { far(r); daylight(r); }),
         EventUse::add_summary},
        {"planet too short", with(planet_event(), short_one), EventUse::none},
        {"planet, star of 8.5 13 degrees from the Sun", with(planet_event(), faint_near_sun), EventUse::none},
        {"planet, star of 8.5 16 degrees from the Sun",
         with(planet_event(), [&](auto& r) { r.star_mag = 8.5; r.sun_ra_minus_gst = 16; }), EventUse::add_summary},
    };
    for (const auto& c : cases) EXPECT_EQ(route(PassKind::summary, c.record), c.use) << c.name;
}

TEST(Selection, BlankFieldsSwitchTheirTestsOff) {
    const auto far_and_below = [](auto& r) {
        r.y0 = 0.9;
        r.star_ra_minus_gst = 180;
        r.sun_ra_minus_gst = 0;
    };
    // This event fails on distance and on visibility at once, so it can pass only if a blank
    // coordinate switches off both tests.
    const events::EventRecord r = with(asteroid_event(), far_and_below);
    EXPECT_EQ(route(PassKind::summary, r), EventUse::none);
    EXPECT_EQ(route(PassKind::summary, r, test::values_at("    ", "0  ")), EventUse::add_summary);
    EXPECT_EQ(route(PassKind::summary, r, test::values_at("0   ", "   ")), EventUse::add_summary);
    // A latitude of four blanks is no blank field of width 3: it reads as latitude 0.
    EXPECT_EQ(route(PassKind::summary, r, test::values_at("0   ", "    ")), EventUse::none);
    // A blank distance lets a far event through, the visibility test still holds.
    events::ReviewValues v = test::values_at("0   ", "0  ");
    // Only the distance criterion is blanked here; the observer's position stays known, which is
    // why the event below the horizon is still refused.
    v.criteria.distance_text = "   ";
    EXPECT_EQ(route(PassKind::summary, with(asteroid_event(), [](auto& e) { e.y0 = 0.9; }), v), EventUse::add_summary);
    EXPECT_EQ(route(PassKind::summary, r, v), EventUse::none);
}

TEST(Selection, NameAndDateFilters) {
    events::ReviewValues v = test::values_at("0   ", "0  ");
    // An empty filter lets everything through, and a row passes only if both filters match.
    // Matching ignores case and accepts part of the text: "ven" finds the planet, and "2026 mar"
    // finds both events. Each row sets both filters, so nothing carries over from the row before.
    const struct { const char* name; const char* date; EventUse asteroid; EventUse planet; } cases[] = {
        {"aegina", "", EventUse::add_summary, EventUse::none},
        {"91", "2026 mar 29", EventUse::add_summary, EventUse::none},
        {"ven", "", EventUse::none, EventUse::add_summary},
        {"", "2026 mar", EventUse::add_summary, EventUse::add_summary},
        {"", "apr", EventUse::none, EventUse::none},
    };
    for (const auto& c : cases) {
        v.criteria.name_filter = c.name;
        v.criteria.date_filter = c.date;
        EXPECT_EQ(route(PassKind::summary, asteroid_event(), v), c.asteroid) << c.name << "/" << c.date;
        EXPECT_EQ(route(PassKind::summary, planet_event(), v), c.planet) << c.name << "/" << c.date;
    }
}

TEST(Selection, APackedNumberIsFoundAsStoredAndAsShown) {
    events::ReviewValues v = test::values_at("0   ", "0  ");
    // The leading letter packs the first two digits, counting on from A = 10: D is 13, so D6199
    // stands for 13 * 10000 + 6199 = 136199. The filter has to match either form, and 136198 shows
    // that a number one off is refused.
    const events::EventRecord eris = with(asteroid_event(), [](auto& r) { r.object_text = "D6199 Eris"; });
    const struct { const char* name; EventUse use; } cases[] = {
        {"136199", EventUse::add_summary}, {"d6199", EventUse::add_summary}, {"eris", EventUse::add_summary},
        {"136198", EventUse::none},
    };
    for (const auto& c : cases) {
        v.criteria.name_filter = c.name;
        EXPECT_EQ(route(PassKind::summary, eris, v), c.use) << c.name;
    }
}

TEST(Selection, DuplicatesAreSkippedExceptByTheKxrThePlanetPlotsAndThePlanetListing) {
    const events::EventRecord a = asteroid_event(), p = planet_event();
    // Presents the event as if the one just before it had the same object and time texts, which is
    // what makes it a duplicate.
    const auto twice = [](PassKind kind, const events::EventRecord& r) {
        const events::EventView first = test::view_of(r);
        return route(kind, r, test::values_at("0   ", "0  "), first.object_text, first.time_text);
    };
    EXPECT_EQ(twice(PassKind::summary, a), EventUse::none);
    EXPECT_EQ(twice(PassKind::plots, a), EventUse::none);
    EXPECT_EQ(twice(PassKind::path, a), EventUse::none);
    EXPECT_EQ(twice(PassKind::kxr, a), EventUse::convert_kxr);
    EXPECT_EQ(twice(PassKind::plots, p), EventUse::show_planet);
    EXPECT_EQ(twice(PassKind::planet_contacts, p), EventUse::planet_contacts);
    // The same object at another time is no duplicate.
    const events::EventView first = test::view_of(a);
    // Only the time differs from the previous event here, so a matching object text alone must not
    // cause a skip.
    EXPECT_EQ(route(PassKind::summary, asteroid_event("91 Aegina", 24.0), test::values_at("0   ", "0  "),
                    first.object_text, first.time_text),
              EventUse::add_summary);
}

TEST(Selection, EachPassRoutesItsOwnKindOfEvent) {
    const auto far = with(asteroid_event(), [](auto& r) { r.y0 = 0.9; });
    // Only the star's magnitude differs from the planet event that the plots accept, so the
    // refusal below comes from the faint star.
    const auto faint_planet = with(planet_event(), [](auto& r) { r.star_mag = 16.5; });
    events::ReviewValues v = test::values_at("0   ", "0  ");
    const struct { PassKind kind; events::EventRecord record; EventUse use; } cases[] = {
        {PassKind::kxr, far, EventUse::convert_kxr},  // no criterion at all
        {PassKind::kxr, planet_event(), EventUse::none},
        {PassKind::plots, asteroid_event(), EventUse::show_asteroid},
        {PassKind::plots, far, EventUse::none},
        {PassKind::plots, planet_event(), EventUse::show_planet},
        {PassKind::plots, faint_planet, EventUse::none},
        {PassKind::planet_contacts, planet_event(), EventUse::planet_contacts},
        {PassKind::planet_contacts, asteroid_event(), EventUse::none},
        {PassKind::path, far, EventUse::list_path},  // the distance test comes after the path
        {PassKind::path, planet_event(), EventUse::none},
    };
    for (const auto& c : cases) EXPECT_EQ(route(c.kind, c.record, v), c.use) << static_cast<int>(c.kind);
    // Set after the table has run, since the rows above need an empty filter. A path pass reports
    // an event that the name filter refuses as path_filtered, where the summary pass answers none.
    v.criteria.name_filter = "vesta";
    EXPECT_EQ(route(PassKind::path, asteroid_event(), v), EventUse::path_filtered);
}

TEST(EventPassReader, EndsAfterTheLastWholeRecordOfAFileCutShort) {
    std::string text = test::occelmnt_text({asteroid_event(), planet_event()});
    // Removing the last 40 characters damages only the second record; the first must still be
    // delivered whole.
    text = text.substr(0, text.size() - 40);
    EventPass pass(platform::TextInput(text), PassKind::summary, test::values_at("0   ", "0  "));
    // An assertion rather than an expectation, because view() is read next and needs an event to
    // have been delivered.
    ASSERT_EQ(pass.next(), EventPass::Step::event);
    EXPECT_EQ(pass.view().object_text, "91 Aegina");
    EXPECT_EQ(pass.next(), EventPass::Step::cut_short);
    EXPECT_EQ(pass.cut_short_line(), 10);
    // A file of fewer than 10 bytes holds no events.
    EventPass tiny(platform::TextInput("1\r\n2\r\n3\r\n"), PassKind::summary, {});
    EXPECT_EQ(tiny.next(), EventPass::Step::end);
}

}  // namespace
}  // namespace zelmar::review
