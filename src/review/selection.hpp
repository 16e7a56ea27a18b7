#pragma once
// The event pass of the review menu without its screen: OCCELMNT read record by record into
// EventViews, and the selection tests of the chosen output applied to each, in their fixed
// order. The menu and the review commands without a screen share it.
#include <string>

#include "platform/files.hpp"
#include "events/event_view.hpp"
#include "events/review_values.hpp"
#include "events/occelmnt.hpp"

namespace zelmar::review {

// The five outputs an event pass serves.
enum class PassKind {
    summary,          // F7
    plots,            // F8
    kxr,              // "g"
    path,             // "n"
    planet_contacts,  // "o"
};

// What the pass does with one event.
enum class EventUse {
    none,             // skipped, or the pass's output takes nothing of it
    convert_kxr,      // "g": an asteroid event, converted with no test at all
    show_planet,      // F8: a planet event that passed its three tests
    planet_contacts,  // "o": likewise
    list_path,        // "n": an asteroid event whose name and date filters pass
    path_filtered,    // "n": an asteroid event that reached the path test and failed a filter
    show_asteroid,    // F8: an asteroid event that passed every test
    add_summary,      // F7: an event that passed every test
};

// True when the filter is empty or the text, in lower case, contains it.
bool passes_filter(const std::string& text, const std::string& filter);

// The selection tests of one event, in order. previous_object and previous_time are the texts
// of the event read just before (empty for the first). Sets the observer geometry of the event
// when the tests reach it.
EventUse select_event(PassKind kind, events::EventView& event, const events::ReviewValues& values,
                      const std::string& previous_object, const std::string& previous_time);

// OCCELMNT read for one pass: each call to next() loads the next record into view() and
// selects it; the texts the duplicate test needs are carried from record to record.
class EventPass {
public:
    enum class Step { event, end, cut_short };

    EventPass(platform::TextInput input, PassKind kind, const events::ReviewValues& values);
    Step next();
    events::EventView& view() { return view_; }
    EventUse use() const { return use_; }
    // The line where the record that the file ends inside begins (after cut_short).
    long cut_short_line() const { return reader_.record_line(); }

private:
    events::OccelmntReader reader_;
    PassKind kind_;
    events::ReviewValues values_;  // the criteria and the shift, as they stand when the pass starts
    events::EventView view_;
    EventUse use_ = EventUse::none;
    std::string previous_object_, previous_time_;
    bool first_ = true;
    bool empty_ = false;
};

// Opens OCCELMNT with the extension for a pass. Answers what the armed trap skipped (then
// there is nothing to read).
[[nodiscard]] platform::Failure open_occelmnt_for_reading(platform::Files& files, const std::string& extension,
                                                          platform::TextInput& input);

}  // namespace zelmar::review
