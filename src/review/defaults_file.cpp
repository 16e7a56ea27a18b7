#include "review/defaults_file.hpp"

#include <array>

#include "ui/formats.hpp"

namespace zelmar::review {

namespace {

// The lines of the defaults file, or none when it is not there. Reading it is no error: the
// file belongs to the suite and a tree without it is a tree without defaults.
std::optional<platform::TextInput> open_defaults(platform::Files& files) {
    if (!files.exists(kDefaultsFile)) return std::nullopt;
    platform::TextInput input;
    if (files.open_input(kDefaultsFile, input)) return std::nullopt;
    return input;
}

// The criteria of lines 15 to 19 as they stand in the file.
events::ReviewCriteria criteria_as_written(platform::Files& files) {
    events::ReviewCriteria c;
    if (std::optional<platform::TextInput> input = open_defaults(files)) {
        std::string line;
        bool more = true;
        for (int i = 1; i <= 14 && more; ++i) more = input->read_line(line);
        const std::array<std::string*, 5> texts = {&c.longitude_text, &c.latitude_text, &c.duration_text,
                                                   &c.distance_text, &c.mag_drop_text};
        for (std::string* text : texts)
            if (more && (more = input->read_line(line))) *text = line;
    }
    c.take_values();
    return c;
}

std::string site_fault_of(const events::ReviewCriteria& c) {
    std::string fault;
    if (!events::longitude_allowed(c.longitude_text)) fault = "longitude " + ui::trimmed(c.longitude_text) + " (line 15)";
    if (!events::latitude_allowed(c.latitude_text))
        fault += (fault.empty() ? "" : ", ") + ("latitude " + ui::trimmed(c.latitude_text) + " (line 16)");
    return fault;
}

}  // namespace

std::optional<std::string> read_defaults_line(platform::Files& files, int n) {
    std::optional<platform::TextInput> input = open_defaults(files);
    if (!input) return std::nullopt;
    std::string line;
    for (int i = 1; i <= n; ++i)
        if (!input->read_line(line)) return std::nullopt;
    return line;
}

events::ReviewCriteria starting_criteria(platform::Files& files) {
    events::ReviewCriteria c = criteria_as_written(files);
    if (!site_fault_of(c).empty()) {
        const events::ReviewCriteria initial;
        c.longitude_text = initial.longitude_text;
        c.latitude_text = initial.latitude_text;
        c.take_values();
    }
    return c;
}

platform::Failure defaults_site_fault(platform::Files& files) {
    std::string fault = site_fault_of(criteria_as_written(files));
    return fault.empty() ? platform::Failure() : platform::Failure::stated(std::move(fault));
}

}  // namespace zelmar::review
