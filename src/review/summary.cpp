#include "review/summary.hpp"

#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/files.hpp"
#include "review/review_files.hpp"
#include "events/occelmnt.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::review {

namespace {

// Characters first..last (1-based) of a text, shorter when the text is.
std::string chars(std::string_view text, size_t first, size_t last) {
    return std::string(events::line_columns(text, first, last));
}

// The last n characters of a text (all of it when shorter).
std::string last_chars(const std::string& text, size_t n) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}

// Exactly n characters: cut or padded with blanks on the right.
std::string fitted(std::string text, size_t n) {
    text.resize(n, ' ');
    return text;
}

// " d.d" from a magnitude drop: its units digit, the point and its first decimal, cut and not
// rounded; "1" in place of the blank from 10 up (the tens beyond are not shown). A drop that
// is no number (a damaged file) is shown as such, not made into digits.
std::string drop_text(float value) {
    if (std::isnan(value)) return " nan";
    if (std::isinf(value)) return " inf";
    // Only the last two digits of the tenths are shown: taken before the conversion, which a
    // value beyond any integer would not survive.
    const long tenths = static_cast<long>(std::fmod(std::floor(static_cast<double>(std::fabs(value)) * 10), 100));
    std::string out = " 0.0";
    out[1] = static_cast<char>('0' + tenths / 10 % 10);
    out[3] = static_cast<char>('0' + tenths % 10);
    if (value >= 10) out[0] = '1';
    return out;
}

// The month number of a date text: the place of its name among the twelve, 0 for none.
int month_number(const std::string& date_text) {
    const std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const std::string name = chars(date_text, 7, 9);
    const size_t at = name.size() == 3 ? months.find(name) : std::string_view::npos;
    return at == std::string_view::npos ? 0 : static_cast<int>((at + 1 + 2) / 3);
}

// A whole number as two characters, right-aligned with a blank.
std::string two_places(long value) {
    std::string text = std::to_string(value);
    return text.size() >= 2 ? text : " " + text;
}

}  // namespace

std::string summary_line(const events::EventView& e) {
    std::string line = fitted(e.date_text + "   ", 13);
    line += ' ';
    line += fitted(chars(e.time_text, 1, 2), 2);
    line += fitted(chars(e.time_text, 4, 8), 5);
    const float altitude = std::floor(57 * std::asin(e.observer_zeta));
    line += last_chars("   " + ui::decimal_text(altitude), 4);
    const bool planet = e.planet_exempt;
    line += last_chars("     " + ui::format_picture(planet ? "#####" : "###.0", e.duration_s + 0.001f), 5);
    line += ' ';
    line += fitted(chars(e.lines[3], 13, 16), 4);
    line += ' ';
    line += drop_text(e.mag_drop + 0.001f);
    line += fitted(e.path_distance_text, 6);
    line += fitted(chars(e.star_name, 4, 10), 7);
    line += fitted(chars(e.lines[4], 5, 11), 7);
    line += ' ';
    line += events::event_object_shown(e.object_text);  // a packed number in full
    return line;
}

std::string summary_sort_key(const events::EventView& e) {
    const double day = ui::read_number(chars(e.date_text, 11, 12));
    return chars(e.date_text, 2, 5) + two_places(month_number(e.date_text)) + two_places(static_cast<long>(day)) +
           e.time_text;
}

bool add_summary_line(SummaryStore& store, const events::EventView& event) {
    if (store.count() >= kSummaryCapacity) return false;
    store.lines.push_back(summary_line(event));
    store.keys.push_back(summary_sort_key(event));
    if (store.count() < kSummaryCapacity) return false;
    store.cut = true;
    store.cut_off_number = static_cast<float>(events::event_asteroid_number(event.object_text));
    return true;
}

void sort_summary(SummaryStore& store) {
    // A Shell sort whose sweeps shorten behind the last exchange; equal keys keep the order
    // this exact procedure gives them.
    const int last = store.count() - 1;
    if (last < 1) return;
    int gap = last == 1 ? 1 : last / 2;
    while (gap != 0) {
        int limit = last - gap;
        int swapped;
        do {
            swapped = 0;
            for (int i = 0; i <= limit; ++i) {
                if (store.keys[static_cast<size_t>(i)] > store.keys[static_cast<size_t>(i + gap)]) {
                    std::swap(store.keys[static_cast<size_t>(i)], store.keys[static_cast<size_t>(i + gap)]);
                    std::swap(store.lines[static_cast<size_t>(i)], store.lines[static_cast<size_t>(i + gap)]);
                    swapped = i;
                }
            }
            limit = swapped - gap;
        } while (swapped != 0);
        gap /= 2;
    }
}

std::string summary_criteria_line(const events::ReviewCriteria& c, bool for_printer) {
    const char* tmpl = for_printer ? "Events for long. +### Lat. +## : durn ># sec; dmag> #.#; dist <#.#"
                                   : "Events for long. +### Lat. +## : durn ># sec; dmag >#.#; dist <#.#";
    return ui::format_using(tmpl, {c.observer_longitude, c.observer_latitude, c.min_duration, c.min_mag_drop,
                                   c.max_distance});
}

std::vector<std::string> summary_header_lines(const SummaryStore& store, const events::ReviewCriteria& criteria,
                                              bool for_printer) {
    std::vector<std::string> lines{summary_criteria_line(criteria, for_printer)};
    if (store.cut)
        lines.push_back("Output does not include asteroids numbered higher than " +
                        ui::decimal_text(store.cut_off_number) + " ");
    lines.push_back("");
    lines.push_back(kSummaryHeader);
    lines.push_back("");
    return lines;
}

std::string summary_path(const std::string& extension) { return asteroid_file_path("summary", extension); }

platform::Failure write_summary_file(platform::Files& files, const std::string& extension, const SummaryStore& store,
                       const events::ReviewCriteria& criteria) {
    std::string text;
    for (const std::string& line : summary_header_lines(store, criteria)) text += line + "\r\n";
    for (const std::string& line : store.lines) text += line + "\r\n";
    // A full disk leaves the summary of the last pass, not an emptied one.
    return write_review_file(files, "summary", extension, text);
}

void warn_summary_full(platform::Platform& p, const SummaryStore& store) {
    ui::print_at(p.console, 10, 10, "Too many events to display sorted list", 12, 0);
    ui::print_at(p.console, 12, 10,
                 "Output will not include asteroids numbered higher than " + ui::decimal_text(store.cut_off_number),
                 12, 0);
    p.pause_seconds(2);
}

void show_summary(platform::Platform& p, SummaryStore& store, const events::ReviewValues& values,
                  const std::string& extension) {
    sort_summary(store);
    platform::Console& con = p.console;
    con.clear();
    if (store.count() == 0) {
        ui::print_at(con, 1, 1, "No events", 12, 0);
        return;
    }
    ui::print_at(con, 1, 1, summary_criteria_line(values.criteria), 5, 0);
    ui::print_at(con, 2, 1, kSummaryHeader, 2, 0);
    // A file or a printer line the trap skipped was the user's answer there: the list is shown.
    (void)write_summary_file(p.files, extension, store, values.criteria);
    if (values.auto_print)
        for (const std::string& line : summary_header_lines(store, values.criteria, true)) (void)p.printer.print_line(line);
    con.set_window(3, 43);
    con.set_colour(11);
    for (const std::string& line : store.lines) {
        con.print_line(line);
        if (values.auto_print) {
            (void)p.printer.print_line(line);
        } else if (con.cursor_row() >= 38) {
            con.set_colour(12);
            con.print("Press any key to continue");
            p.wait_key();
            con.set_colour(11);
            con.clear_window();
        }
    }
}

}  // namespace zelmar::review
