/*
 * Keeps one path correction per extension in a small text file. Writing builds all the lines in
 * memory and hands them over in one call; reading takes the lines in any order and yields a
 * correction only with both an asteroid and a date. Those two values then decide, in
 * shift_applies_to, which events the correction belongs to.
 */
#include "events/applied_shift.hpp"

#include "events/occelmnt.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace zelmar::events {

namespace {

// A value as plain decimal text, in full: no template that a sigma of an Earth radius or more
// (".####") or a shift of ten ("+#.###") overflows.
std::string plain(float value) {
    // A leading blank in the sign's place would double the blank that separates name and value in
    // the file.
    const std::string text = ui::decimal_text(value);
    return text[0] == ' ' ? text.substr(1) : text;
}

}  // namespace

std::string applied_shift_path(std::string_view extension) {
    std::string ext(extension);
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    return ext.empty() ? "\\zelmar\\asteroid\\pathshft" : "\\zelmar\\asteroid\\pathshft." + ext;
}

platform::Failure write_applied_shift(platform::Files& files, std::string_view extension, const AppliedShift& s) {
    std::string text;
    auto line = [&](std::string_view name, std::string_view value) {
        text += std::string(name) + " " + std::string(value) + "\r\n";
    };
    // The first character, the sign's place, is dropped without a look, so the asteroid number
    // must not be negative.
    line("asteroid", ui::decimal_text(s.asteroid_number).substr(1));
    line("date", s.date_text);
    line("shift_x", plain(s.shift_x));
    line("shift_y", plain(s.shift_y));
    line("sigma_x", plain(s.sigma_x));
    line("sigma_y", plain(s.sigma_y));
    return files.write_file_safely(applied_shift_path(extension), text);
}

std::optional<AppliedShift> read_applied_shift(platform::Files& files, std::string_view extension) {
    const std::string path = applied_shift_path(extension);
    if (!files.exists(path)) return std::nullopt;
    platform::TextInput input;
    // A file that cannot be opened counts as no correction, the same as a missing one.
    if (files.open_input(path, input)) return std::nullopt;
    AppliedShift s;
    bool have_asteroid = false, have_date = false;
    std::string line;
    while (input.read_line(line)) {
        // Only the first blank divides name from value: "date  2023 Mar 7 " gives the date text "
        // 2023 Mar 7 ", with its own blanks kept.
        const size_t blank = line.find(' ');
        const std::string name = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        // Files written before the values were plain hold a sigma of 1 or more as the
        // overflowed ".####" writes it: "%1.0776".
        const std::string digits = ui::trimmed(value);
        // Worked out for every line, the date's too, but used only under the numeric names.
        const auto number = static_cast<float>(ui::read_number(digits.substr(!digits.empty() && digits[0] == '%' ? 1 : 0)));
        if (name == "asteroid") {
            s.asteroid_number = static_cast<long>(number);
            // An asteroid number below 1 counts as missing, whereas an absent shift or sigma line
            // just leaves its 0.
            have_asteroid = s.asteroid_number > 0;
        } else if (name == "date") {
            s.date_text = value;
            have_date = !ui::trimmed(value).empty();
        } else if (name == "shift_x") s.shift_x = number;
        else if (name == "shift_y") s.shift_y = number;
        else if (name == "sigma_x") s.sigma_x = number;
        else if (name == "sigma_y") s.sigma_y = number;
    }
    if (!have_asteroid || !have_date) return std::nullopt;
    return s;
}

platform::Failure remove_applied_shift(platform::Files& files, std::string_view extension) {
    const std::string path = applied_shift_path(extension);
    // An absent file is no failure, so a second removal does nothing.
    return files.exists(path) ? files.remove(path) : platform::Failure();
}

bool shift_applies_to(const AppliedShift& shift, std::string_view date_text, std::string_view object_text) {
    return ui::trimmed(date_text) == ui::trimmed(shift.date_text) &&
           events::event_asteroid_number(object_text) == static_cast<double>(shift.asteroid_number);
}

}  // namespace zelmar::events
