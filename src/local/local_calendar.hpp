#pragma once
// The rows of `zelmar3 local` as an iCalendar file (RFC 5545): one event per station and
// occultation, from two minutes before to two minutes after the site's time, with a UID made
// from the occultation and the station so that importing the file again updates the entries
// instead of adding them twice.
#include <string>
#include <vector>

#include "local/local_report.hpp"

namespace zelmar::local {

// Minutes either side of the site's time.
constexpr int kCalendarMarginMinutes = 2;

// The UID of a row: the event (its date, time and object texts and its star) and the station
// (its name and place), in letters, digits and ".-+_@".
std::string calendar_uid(const LocalRow& row);

// The whole file, CR LF line ends. dtstamp_unix: the moment the file is made.
std::string calendar_text(const std::vector<LocalRow>& rows, long long dtstamp_unix);

}  // namespace zelmar::local
