#pragma once
// The rows of `zelmar3 local`: one per station and selected event, as a table for the
// terminal, as CSV and as JSON with the same fields.
#include <string>
#include <vector>

#include "local/companions.hpp"
#include "local/local_circumstances.hpp"
#include "local/site.hpp"
#include "events/event_view.hpp"

namespace zelmar::local {

// A moment of U.T. in its parts, whole and tenth seconds; all zero for a Julian day outside the
// years 1 to 9999.
struct UtcParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
    long long unix_seconds = 0;  // whole seconds since 1970 (the moment rounded to the second)
};
UtcParts utc_parts(double jd_ut);

struct LocalRow {
    Site site;
    events::EventView event;
    LocalCircumstances at_site;
    Companions companions;
    std::string local_time;   // "2027-02-08 04:12:45 CET"
    std::string object;       // "(52) Europa", "Venus"
    std::string star;         // "PPM 219375"
};

// "(52) Europa" for an asteroid's object text "52 Europa" (a packed number shown plain), the
// planet's name for a planet.
std::string object_label(const events::EventView& event);

// "hh:mm:ss.s" of hours (reduced to the day), "" for none.
std::string time_of_day_text(std::optional<double> hours);

// The fields of a row by name, in the order of the CSV header, each as its CSV text without
// the quotes (empty for none): for pages and tables that show the same values.
struct LocalField {
    std::string name;
    std::string text;
};
std::vector<LocalField> local_fields(const LocalRow& row);

std::string local_csv_header();
std::string local_csv_row(const LocalRow& row);
// The file of `local --csv`: the header and one line per row, CR LF.
std::string local_csv(const std::vector<LocalRow>& rows);
std::string local_json(const std::vector<LocalRow>& rows);
std::string local_table(const std::vector<LocalRow>& rows, const std::string& zone);

// The statement an observer decides by: "110 km inside" (from the centre line) or "35 km
// outside" (beyond the nearer limit).
std::string inside_text(const LocalCircumstances& c);

}  // namespace zelmar::local
