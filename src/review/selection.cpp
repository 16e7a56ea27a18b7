/*
 * Decides what the chosen output does with each event of OCCELMNT. EventPass reads a record into
 * its view and hands it to select_event(), which runs the tests in a fixed order and returns at
 * the first one that settles the event. The object and time texts of the record just before travel
 * along, whether or not that record was selected.
 */
#include "review/selection.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "review/review_files.hpp"
#include "events/occelmnt.hpp"

namespace zelmar::review {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool passes_name_and_date(const events::EventView& e, const events::ReviewCriteria& c) {
    // A number is found as the file holds it ("d6199") and as it is shown ("136199").
    const bool name = passes_filter(e.object_text, c.name_filter) ||
                      passes_filter(events::event_object_shown(e.object_text), c.name_filter);
    if (!name) return false;
    // With a parsed day, whole days are compared: the floor lets a filter for the 12th find an
    // event dated 12.7.
    if (!c.date_day) return passes_filter(e.date_text, c.date_filter);
    const events::EventDate date = events::parse_event_date(e.date_text);
    return date.year == static_cast<double>(c.date_day->year) && date.month == c.date_day->month &&
           std::floor(date.day) == static_cast<double>(c.date_day->day);
}

}  // namespace

// Only the text is lowered here, so the filter must arrive in lower case; one with a capital
// letter matches nothing.
bool passes_filter(const std::string& text, const std::string& filter) {
    return filter.empty() || lower(text).find(filter) != std::string::npos;
}

EventUse select_event(PassKind kind, events::EventView& e, const events::ReviewValues& values, const std::string& previous_object,
                      const std::string& previous_time) {
    const events::ReviewCriteria& c = values.criteria;
    if (kind == PassKind::kxr && !e.is_planet) return EventUse::convert_kxr;
    if ((kind == PassKind::plots || kind == PassKind::planet_contacts) && e.is_planet) {
        // Written as a negated "less than" so that a magnitude that is NaN is turned away too.
        if (!(e.star_mag < e.star_mag_limit)) return EventUse::none;
        if (!passes_name_and_date(e, c)) return EventUse::none;
        return kind == PassKind::plots ? EventUse::show_planet : EventUse::planet_contacts;
    }
    if (e.time_text == previous_time && e.object_text == previous_object) return EventUse::none;
    if (e.mag_drop < c.min_mag_drop && !e.planet_exempt) return EventUse::none;
    if (!(e.star_mag < e.star_mag_limit)) return EventUse::none;
    if (kind == PassKind::path && !e.is_planet)
        return passes_name_and_date(e, c) ? EventUse::list_path : EventUse::path_filtered;
    if (e.duration_s < c.min_duration) return EventUse::none;
    if (!passes_name_and_date(e, c)) return EventUse::none;

    observer_geometry(e, c.observer_longitude, c.observer_latitude);
    const bool place_blank = events::is_blank_field(c.longitude_text, 4) || events::is_blank_field(c.latitude_text, 3);
    // The limit in Earth radii grows with the object's distance: a criterion of 0.5 at 2 AU allows
    // 0.5 * 2 / 8.794, about 0.114.
    const bool near_path = std::fabs(e.path_distance_er) < c.max_distance * e.distance_au / 8.794f;
    if (!near_path && !e.planet_exempt && !place_blank && !events::is_blank_field(c.distance_text, 3))
        return EventUse::none;
    // observer_zeta is the sine of the altitude, as summary_line() takes it, so 0.08 is about 4.6
    // degrees up. A star brighter than magnitude 4 need only be above the horizon, even by day.
    const bool dark_sky = e.observer_zeta > 0.08f && e.sun_zeta < -0.12f;
    const bool bright_star_up = e.star_mag < 4 && e.observer_zeta > 0;
    if (!dark_sky && !bright_star_up && !place_blank && !e.planet_exempt) return EventUse::none;

    if (kind == PassKind::plots) return EventUse::show_asteroid;
    if (kind == PassKind::summary) return EventUse::add_summary;
    // Planet events of the kxr and path passes and asteroid events of the planet_contacts pass end
    // here at the latest.
    return EventUse::none;
}

EventPass::EventPass(platform::TextInput input, PassKind kind, const events::ReviewValues& values)
    : reader_(platform::TextInput{}), kind_(kind), values_(values) {
    // A file shorter than 10 bytes holds no events.
    empty_ = input.contents().size() < 10;
    // The reader starts on an empty input and gets the real one here, because the size has to be
    // read before the input is moved away.
    reader_ = events::OccelmntReader(std::move(input));
}

EventPass::Step EventPass::next() {
    if (empty_) return Step::end;
    // The texts must be saved before the view is overwritten below.
    if (!first_) {
        previous_object_ = view_.object_text;
        previous_time_ = view_.time_text;
    }
    events::EventRecord record;
    switch (reader_.next(record)) {
        case events::OccelmntReader::Result::end: return Step::end;
        case events::OccelmntReader::Result::cut_short: return Step::cut_short;
        case events::OccelmntReader::Result::event: break;
    }
    first_ = false;
    view_ = load_event_view(reader_.lines(), record, values_);
    use_ = select_event(kind_, view_, values_, previous_object_, previous_time_);
    return Step::event;
}

platform::Failure open_occelmnt_for_reading(platform::Files& files, const std::string& extension, platform::TextInput& input) {
    return open_review_input(files, "occelmnt", extension, input);
}

}  // namespace zelmar::review
