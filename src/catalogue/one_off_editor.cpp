// The one-off star's editor, main menu key "e".
#include <cctype>

#include "catalogue/one_off_star.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::catalogue {

namespace {

constexpr int kLabelColour = 10;
constexpr int kValueColour = 14;

struct FieldPlace {
    OneOffField field;
    int row, column, width, kind;
};

// The numeric fields in the order they are visited; the name follows them.
constexpr FieldPlace kFields[] = {
    {OneOffField::ra_hours, 6, 18, 2, ui::kWholeField},
    {OneOffField::ra_minutes, 6, 21, 2, ui::kWholeField},
    {OneOffField::ra_seconds, 6, 24, 6, ui::kDecimalField},
    {OneOffField::dec_degrees, 8, 17, 3, ui::kWholeField},
    {OneOffField::dec_minutes, 8, 21, 2, ui::kWholeField},
    {OneOffField::dec_seconds, 8, 24, 5, ui::kDecimalField},
    {OneOffField::pm_ra, 11, 18, 7, ui::kDecimalField},
    {OneOffField::pm_dec, 13, 18, 7, ui::kDecimalField},
    {OneOffField::magnitude, 15, 18, 4, ui::kDecimalField},
};
constexpr int kNameRow = 20, kNameColumn = 18;


void draw_form(platform::Console& con, const OneOffStar& one) {
    using ui::print_at;
    print_at(con, 6, 1, "Right Ascension", kLabelColour);
    print_at(con, 7, 5, "(2000)", kLabelColour);
    print_at(con, 8, 1, "Declination", kLabelColour);
    print_at(con, 10, 1, "Annual Proper Motions", kLabelColour);
    print_at(con, 11, 1, "Right Ascension", kLabelColour);
    print_at(con, 13, 1, "Declination", kLabelColour);
    print_at(con, 15, 1, "Magnitude", kLabelColour);
    print_at(con, 17, 1, "Spectral Type", kLabelColour);
    print_at(con, 20, 1, "Identification", kLabelColour);

    const OneOffForm f = one_off_form(one.bytes);
    print_at(con, 6, 18, ui::format_using("## ## ##.###", {f.ra_hours, f.ra_minutes, f.ra_seconds}), kValueColour);
    print_at(con, 8, 17,
             std::string(f.dec_negative ? "-" : "+") +
                 ui::format_using("## ## ##.##", {f.dec_degrees, f.dec_minutes, f.dec_seconds}),
             kValueColour);
    print_at(con, 11, 18, ui::apply_template("+#.####", f.pm_ra), kValueColour);
    print_at(con, 13, 18, ui::apply_template("+##.###", f.pm_dec), kValueColour);
    print_at(con, 15, 18, ui::apply_template("##.#", f.magnitude), kValueColour);
    print_at(con, kNameRow, kNameColumn, one.name, kValueColour);
}

}  // namespace

void edit_one_off_star(platform::Platform& p) {
    platform::Console& con = p.console;
    con.clear();
    const OneOffStar one = read_one_off_star(p.files);
    draw_form(con, one);
    // The form shows what the record holds, as always; a damaged one is said to be so.
    if (const platform::Failure fault = one_off_star_fault(p.files))
        ui::print_at(con, kNameRow + 3, 1,
                     ("The one-off star " + fault.dos_path() + " " + fault.detail() + ": enter it anew").substr(0, 80), 12);

    OneOffTexts texts;
    std::string name;
    for (;;) {
        // Every field once per pass, in order; the back flag is not used here. A value whose
        // byte would not fit is asked for again at once.
        for (const FieldPlace& place : kFields) {
            std::string& text = field_text(texts, place.field);
            do {
                text = ui::edit_field(p, place.row, place.column, place.width, place.kind);
            } while (!one_off_field_fits(place.field, text));
        }
        name = ui::edit_field(p, kNameRow, kNameColumn, kOneOffNameBytes, ui::kTextField);

        ui::print_at(con, 25, 1, "Is data OK?", kValueColour);
        const char answer = ui::wait_for_choice(p, "yn");
        ui::print_at(con, 25, 1, std::string(13, ' '), kValueColour);
        if (answer == 'y') break;
    }
    // Under the menu no trap is armed and a failure ends the program; a trap that skipped it
    // has had its say, and the editor ends as after a write.
    (void)write_one_off_star(p.files, encode_one_off(texts, one.bytes), name);
}

}  // namespace zelmar::catalogue
