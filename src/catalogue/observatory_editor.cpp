// The observatory editor, reached from the review menu.
#include <cctype>
#include <cmath>

#include "catalogue/observatory.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::catalogue {

namespace {

constexpr int kValueColumn = 35;
// Screen rows of the fields and the question; show_record and the input fields share them, so
// typed values land on the shown ones.
constexpr int kCodeRow = 6, kLongitudeRow = 11, kRhoCosRow = 13, kRhoSinRow = 15, kQuestionRow = 22;
// Longitudes above this are stored west of Greenwich, as lon - 360.
constexpr double kWesternFrom = 320;

// Rounds to the nearest whole number, halves to even in the default rounding mode; a plain cast
// would cut towards zero.
std::int16_t stored(double value) { return static_cast<std::int16_t>(std::nearbyint(value)); }

// Undoes the stored form for display: a longitude of -1000 becomes -10 and then 350 degrees, and a
// stored -213 divided by -426.35 shows as +.4996.
void show_record(platform::Console& con, const ObservatoryRecord& r) {
    double longitude = r.east_longitude_centideg / 100.0;
    if (longitude < 0) longitude += 360;
    ui::print_at(con, kLongitudeRow, kValueColumn, ui::apply_template("+###.###", longitude), 14);
    ui::print_at(con, kRhoCosRow, kValueColumn, ui::apply_template("+.####", r.neg_rho_cos_phi / -kEarthRadiusIn1e7Au), 14);
    ui::print_at(con, kRhoSinRow, kValueColumn, ui::apply_template("+.####", r.neg_rho_sin_phi / -kEarthRadiusIn1e7Au), 14);
}

}  // namespace

// Each turn of the outer loop handles one observatory: its code, its present record, then a small
// state machine for the values and the confirmation. The record file is opened once and serves all
// turns.
void edit_observatories(platform::Platform& p) {
    platform::Console& con = p.console;
    con.clear();
    ui::print_at(con, 1, 20, "Edit Observatory Data", 15);
    ui::print_at(con, 2, 1, std::string(80, '\xCD'), 6);
    ui::print_at(con, kCodeRow, 1, "        I.A.U. Observatory Code", 10);
    ui::print_at(con, kLongitudeRow, 1, "      Observer's long.(e) (d.d)", 10);
    ui::print_at(con, kRhoCosRow, 1, "                     p.cos(lat)", 10);
    ui::print_at(con, kRhoSinRow, 1, "                     p.sin(lat)", 10);

    // Under the menu no trap is armed and a failure ends the program; one a trap skipped has
    // had its say there: a record it skipped shows as zeros and is not written.
    platform::RecordFile file;
    (void)p.files.open_record_file(kObservatoryFile, kObservatoryRecordBytes, file);
    for (;;) {
        // The field is three characters wide, and the code picks record code + 1, as in
        // read_observatory.
        const int code = static_cast<int>(ui::read_number(ui::edit_field(p, kCodeRow, kValueColumn, 3, ui::kWholeField)));
        std::string bytes;
        (void)file.read(code + 1, bytes);
        // Fewer than six bytes decode to zeros, so the form is filled even when the read brought
        // nothing.
        show_record(con, decode_observatory(bytes));

        // The three values, each asked again while out of range; leaving one backwards goes
        // to the one before it, and from the longitude on to "another observatory".
        enum class Step { longitude, rho_cos, rho_sin, question, another } step = Step::longitude;
        // The question is reached only through all three value steps, so these zeros are replaced
        // before anything is written.
        double longitude = 0, rho_cos = 0, rho_sin = 0;
        while (step != Step::another) {
            switch (step) {
                case Step::longitude: {
                    const double v = ui::read_number(ui::edit_field(p, kLongitudeRow, kValueColumn, 8, ui::kDecimalField));
                    // The back flag is tested before the range, so the user can leave the field
                    // whatever it holds. A value out of range changes no step, and the loop asks
                    // for the same field again.
                    if (p.back_flag) step = Step::another;
                    else if (std::abs(v) <= 360) {
                        // An entry of 350 becomes -10 and is stored as -1000. Exactly 320 stays as
                        // it is, since 32000 still fits below the 16-bit limit of 32767.
                        longitude = v > kWesternFrom ? v - 360 : v;
                        step = Step::rho_cos;
                    }
                    break;
                }
                case Step::rho_cos: {
                    // The value is scaled and negated before the test: 0.5 becomes -213.175. The
                    // limits -426 and 0 thus admit entries from 0 to about 0.9992 and no negative
                    // ones.
                    const double v = ui::read_number(ui::edit_field(p, kRhoCosRow, kValueColumn, 6, ui::kDecimalField)) * -kEarthRadiusIn1e7Au;
                    if (p.back_flag) step = Step::longitude;
                    else if (v >= -426 && v <= 0) {
                        rho_cos = v;
                        step = Step::rho_sin;
                    }
                    break;
                }
                case Step::rho_sin: {
                    const double v = ui::read_number(ui::edit_field(p, kRhoSinRow, kValueColumn, 6, ui::kDecimalField)) * -kEarthRadiusIn1e7Au;
                    // Unlike the cosine, this one may have either sign, so only its size is
                    // limited.
                    if (p.back_flag) step = Step::rho_cos;
                    else if (std::abs(v) <= 426) {
                        rho_sin = v;
                        step = Step::question;
                    }
                    break;
                }
                case Step::question: {
                    ui::print_at(con, kQuestionRow, 1, "Is data entered OK, or Quit (y/n/q) ?", 12);
                    const char answer = ui::wait_for_choice(p, "ynq");
                    ui::print_at(con, kQuestionRow, 1, std::string(50, ' '), 12);
                    if (answer == 'y') {
                        (void)file.write(code + 1, encode_observatory({stored(longitude * 100), stored(rho_cos), stored(rho_sin)}));
                    }
                    // "n" starts over at the longitude with the same code; "y" and "q" both leave
                    // the values, but only "y" has written them.
                    step = answer == 'n' ? Step::longitude : Step::another;
                    break;
                }
                case Step::another: break;
            }
        }

        ui::print_at(con, kQuestionRow, 1, "Edit another observatory ?", 10);
        const char again = ui::wait_for_choice(p, "yn");
        ui::print_at(con, kQuestionRow, 1, std::string(50, ' '), 10);
        if (again == 'n') return;
    }
}

}  // namespace zelmar::catalogue
