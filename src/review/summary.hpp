#pragma once
// The summary of a review pass: one line per selected event, sorted by date and time, shown
// page by page, written to \zelmar\asteroid\summary. + extension and, with auto-print on,
// printed.
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "events/event_view.hpp"
#include "events/review_values.hpp"

namespace zelmar::review {

inline constexpr int kSummaryCapacity = 300;
inline constexpr const char* kSummaryHeader =
    "    Date        U.T.  alt durn star dmag dist    PPM     dia   Asteroid";

// The lines and sort keys of one summary pass.
struct SummaryStore {
    std::vector<std::string> lines;
    std::vector<std::string> keys;
    bool cut = false;          // the store filled up: later events were not added
    float cut_off_number = 0;  // the asteroid number of the last event stored when it filled up
    int count() const { return static_cast<int>(lines.size()); }
};

// The summary line and the sort key of a selected event (its observer geometry worked out).
std::string summary_line(const events::EventView& event);
std::string summary_sort_key(const events::EventView& event);

// Stores the line and key of a selected event; nothing happens when the store is full. True
// when this event has just filled it (the caller warns the user).
bool add_summary_line(SummaryStore& store, const events::EventView& event);

// Sorts the store by key, moving each line with its key.
void sort_summary(SummaryStore& store);

// The criteria line of the summary file and screen; the printer's form differs in "dmag> ".
std::string summary_criteria_line(const events::ReviewCriteria& criteria, bool for_printer = false);

// The header lines that open the summary file: the criteria line, the cut-off line when the
// list was cut, an empty line, the column header, an empty line.
std::vector<std::string> summary_header_lines(const SummaryStore& store, const events::ReviewCriteria& criteria,
                                              bool for_printer = false);

// "\zelmar\asteroid\summary." and the extension without its trailing blanks.
std::string summary_path(const std::string& extension);

// Writes the summary file of a sorted store that holds at least one line: its header and
// lines, each ended by CR LF. Answers what the trap skipped, if anything.
[[nodiscard]] platform::Failure write_summary_file(platform::Files& files, const std::string& extension,
                                                   const SummaryStore& store, const events::ReviewCriteria& criteria);

// The warning shown when the store fills up, with its 2-second pause.
void warn_summary_full(platform::Platform& p, const SummaryStore& store);

// The end of a summary pass: sorts the store and shows it on rows 3 to 43, a page at a time
// unless auto-print is on, writes the summary file and prints it with auto-print on. "No
// events" when the store is empty (no file is written then).
void show_summary(platform::Platform& p, SummaryStore& store, const events::ReviewValues& values,
                  const std::string& extension);

}  // namespace zelmar::review
