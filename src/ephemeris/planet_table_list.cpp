#include "ephemeris/planet_table_list.hpp"

#include "ephemeris/planet_table.hpp"
#include "ephemeris/tree_ephemeris.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/time_zone.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"

namespace zelmar::ephemeris {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// "2450000  XYZ": the name in 8 places, a blank, the extension in 3. A name that is not 8.3
// shows as DOS shows a long name, its first six characters and "~1".
std::string dos_name_columns(std::string_view file) {
    const size_t dot = file.rfind('.');
    std::string base = upper(file.substr(0, dot));
    std::string ext = dot == std::string_view::npos ? std::string() : upper(file.substr(dot + 1));
    if (base.size() > 8 || ext.size() > 3 || base.empty()) {
        base.resize(std::min<size_t>(base.size(), 6));
        base.append("~1");
    }
    base.resize(8, ' ');
    ext.resize(3, ' ');
    return base + " " + ext;
}

std::string with_thousands(std::uintmax_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string dos_date_time(std::filesystem::file_time_type modified) {
    const platform::ZoneTime tm = platform::machine_local_time(platform::unix_seconds(modified));
    const int hour12 = tm.hour % 12 == 0 ? 12 : tm.hour % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d  %2d:%02d%c", tm.month, tm.day, tm.year % 100, hour12, tm.minute,
                  tm.hour < 12 ? 'a' : 'p');
    return text;
}

}  // namespace

std::string directory_listing(platform::Files& files, std::string_view dos_directory, std::string_view pattern) {
    std::vector<platform::DirEntry> entries;
    // A directory that is not there lists no files, as the command would say "File not found".
    // A listing the trap skipped is as empty.
    if (files.exists(dos_directory)) (void)files.list_directory(dos_directory, pattern, entries);
    std::string text;
    auto line = [&text](std::string_view l) {
        text += l;
        text += "\r\n";
    };
    line({});
    line(" Directory of C:" + upper(dos_directory));
    line({});
    std::uintmax_t total = 0;
    for (const platform::DirEntry& e : entries) {
        std::string size = with_thousands(e.size);
        line(dos_name_columns(e.name) + " " + std::string(size.size() < 13 ? 13 - size.size() : 0, ' ') + size + " " +
             dos_date_time(e.modified));
        total += e.size;
    }
    if (entries.empty()) {
        line("File not found");
    } else {
        char summary[64];
        std::snprintf(summary, sizeof summary, "%9zu file(s)%15s bytes", entries.size(), with_thousands(total).c_str());
        line(summary);
    }
    return text;
}

PlanetTableSpan list_planet_tables(TreeEphemeris& ephemeris) {
    platform::Files& files = ephemeris.files();
    // The listing is read from memory: nothing is written into the tree, which the user may
    // only be allowed to read, and two programs starting on one tree share no scratch file.
    double smallest = 500, largest = 0;
    platform::TextInput listing(directory_listing(files, "\\zelmar\\planets", "*.xyz"));
    for (std::string line; listing.read_line(line);) {
        const size_t at = line.find("0000  XYZ");
        if (at == std::string::npos || at < 3) continue;
        const double block = ui::read_number(line.substr(at - 3, 3));
        // A table cut short or damaged covers nothing: the menu does not claim its period.
        if (planet_table_fault(ephemeris, static_cast<long>(block))) continue;
        smallest = std::min(smallest, block);
        largest = std::max(largest, block);
    }
    if (largest <= 0) return {kNoTablesText, kNoTablesText};
    return {time::calendar_date(smallest * 10000 + 20.5).text, time::calendar_date((largest + 1) * 10000 - 29.5).text};
}

}  // namespace zelmar::ephemeris
