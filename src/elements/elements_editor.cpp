/*
 * Shows one record at a time as a form and carries out one-key commands on it. The loop of
 * edit_elements draws the record, waits for a key and acts on most keys at the top of its next
 * pass. Editing runs through edit_sequence, which walks from field to field and changes the record
 * buffer alone; save_record writes the buffer when the sequence ends with a yes. The lock is taken
 * before the file is opened, and both are held until the editor returns.
 */
#include "elements/elements_editor.hpp"

#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
#include "elements/elements_lock.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::elements {

using platform::Console;
using platform::Platform;
using ui::print_at;

namespace {

// One field of the form: where its value stands and how it is typed.
struct FormField {
    // The column is the one right of the "<" that draw_form prints: "Asteroid's Number <" fills
    // columns 1 to 19, so the number stands at 20. A label and its field have to be moved
    // together.
    int row, column, width, kind;
    // A pointer to member, so one table of fields serves whichever record is passed. The width
    // beside it must equal the field's width in AsteroidRecord, since edit() fits the typed text
    // to it.
    std::string AsteroidRecord::*text;
};

constexpr int k0 = ui::kDecimalField;
// The number is typed as the file holds it: plain, or packed above 99999.
const FormField kNumber{5, 20, 5, ui::kNumberField, &AsteroidRecord::number};
const FormField kName{5, 40, 15, ui::kTextField, &AsteroidRecord::name};
const FormField kEquinox{7, 24, 8, k0, &AsteroidRecord::equinox};
const FormField kMeanAnomaly{9, 24, 10, k0, &AsteroidRecord::mean_anomaly};
const FormField kEpochYear{10, 24, 4, k0, &AsteroidRecord::epoch_year};
const FormField kEpochMonth{10, 29, 2, k0, &AsteroidRecord::epoch_month};
const FormField kEpochDay{10, 32, 8, k0, &AsteroidRecord::epoch_day};
const FormField kArgPerihelion{12, 24, 10, k0, &AsteroidRecord::arg_perihelion};
const FormField kNode{13, 24, 10, k0, &AsteroidRecord::node};
const FormField kInclination{14, 24, 10, k0, &AsteroidRecord::inclination};
const FormField kEccentricity{16, 24, 10, k0, &AsteroidRecord::eccentricity};
const FormField kSemimajorAxis{18, 24, 10, k0, &AsteroidRecord::semimajor_axis};
const FormField kPerihelionDistance{19, 24, 10, k0, &AsteroidRecord::perihelion_distance};
const FormField kMagH{21, 24, 4, k0, &AsteroidRecord::mag_h};
const FormField kMagLogR{22, 24, 4, k0, &AsteroidRecord::mag_log_r_coeff};
const FormField kMagPhase{23, 24, 4, k0, &AsteroidRecord::mag_phase_coeff};
const FormField kDiameter{25, 24, 3, ui::kWholeField, &AsteroidRecord::diameter_km};

// The fields draw_form fills in for an existing record; a field left out here would still be
// edited, but its stored value would not be drawn.
const FormField* const kFormFields[] = {
    &kNumber, &kName, &kEquinox, &kMeanAnomaly, &kEpochYear, &kEpochMonth, &kEpochDay, &kArgPerihelion,
    &kNode, &kInclination, &kEccentricity, &kSemimajorAxis, &kPerihelionDistance, &kMagH, &kMagLogR,
    &kMagPhase, &kDiameter};

void draw_epoch_label(Console& con, const AsteroidRecord& r) {
    const bool mean_anomaly_known = field_value(r.mean_anomaly) != 0;
    // Both texts are 22 characters long. draw_form prints the epoch's "<" straight after them
    // without giving a position, and it must land in column 23, next to the year at 24.
    print_at(con, 10, 1, mean_anomaly_known ? "        Epoch  y m d  " : "Perihel'n Date y m d.d", 10, 0);
}

void draw_form(Console& con, const AsteroidRecord& r, long index, bool existing, bool editing) {
    con.set_colour(7, 0);
    con.clear();
    print_at(con, 1, 10, "I n p u t / E d i t     E l e m e n t s", 15, 0);
    print_at(con, 2, 1, std::string(80, '\xCD'), 6, 0);
    print_at(con, 5, 1, "Asteroid's Number <     >        Name <               >", 10, 0);
    print_at(con, 7, 1, "Equinox of Elements   <        >", 10, 0);
    print_at(con, 9, 1, "Mean Anomaly at epoch <          >", 10, 0);
    // In a new record the blank mean anomaly reads 0, so the label starts out as the perihelion
    // date.
    draw_epoch_label(con, r);
    con.print("<    /  /  .     >");
    print_at(con, 12, 5, "Arg.of Perihelion <          >", 10, 0);
    print_at(con, 13, 9, "Long. of Node <          >", 10, 0);
    print_at(con, 14, 11, "Inclination <          >", 10, 0);
    print_at(con, 16, 10, "Eccentricity <          >", 10, 0);
    print_at(con, 18, 7, "Semi-Major Axis <          >", 10, 0);
    print_at(con, 19, 7, "Perihelion Dist <          >", 10, 0);
    print_at(con, 21, 1, " MAGNITUDE:  constant <    >", 10, 0);
    print_at(con, 22, 7, "Coeff. of log r <    >", 10, 0);
    print_at(con, 23, 10, "Phase coeff. <    >", 10, 0);
    print_at(con, 25, 9, "Diameter (km) <   >", 10, 0);
    if (editing) {
        print_at(con, 6, 35, "(CRSR UP to exit without saving changes)", 13, 0);
        print_at(con, 9, 43, "(If Mean Anomaly not known, enter 0)", 13, 0);
        print_at(con, 18, 43, "(If Semi-Major Axis unknown, enter 0)", 13, 0);
        print_at(con, 22, 43, "(5 for asteroids, 10(eg) for comets)", 13, 0);
        print_at(con, 23, 35, "(if unknown, .15 for asteroids, 0 for comets)", 13, 0);
    }
    print_at(con, 1, 60, "Record No.", 15, 0);
    con.set_colour(14);
    con.print(ui::decimal_text(static_cast<float>(index)) + " ");
    // A record past the end has no values to show, so the form keeps its empty brackets.
    if (!existing) return;
    for (const FormField* f : kFormFields) print_at(con, f->row, f->column, r.*(f->text), 14, 0);
}

// Drawn after any editing is over, because row 30 also carries the question that confirms an edit.
void draw_commands(Console& con) {
    print_at(con, 30, 1, "Press '+' for next record", 12, 0);
    print_at(con, 31, 7, "'-' for previous", 12, 0);
    print_at(con, 32, 7, "'e' to edit", 12, 0);
    print_at(con, 33, 7, "'a' to add a new asteroid", 12, 0);
    print_at(con, 35, 7, "'n' to specify asteroid number to edit", 12, 0);
    print_at(con, 37, 7, "'q' to quit", 12, 0);
}

// Edits one field in place and stores what it holds into the record at once.
double edit(Platform& p, AsteroidRecord& r, const FormField& f) {
    // Whether the user went back is left in p.back_flag; the callers look at it right after this
    // returns, before the next field can change it.
    const std::string text = ui::edit_field(p, f.row, f.column, f.width, f.kind);
    r.*(f.text) = fit_field(text, static_cast<size_t>(f.width));
    return field_value(text);
}

// The edit sequence; true when the record is to be written.
bool edit_sequence(Platform& p, AsteroidRecord& r) {
    // The order matters: arg_perihelion, node, inclination and eccentricity are reached from one
    // another by adding or subtracting 1, so these four must stay adjacent and in this order.
    enum Step { number, name, equinox, mean_anomaly, epoch, arg_perihelion, node, inclination, eccentricity,
                axis, magnitude, log_r, phase, diameter, confirm };
    Step step = number;
    for (;;) {
        // A case that leaves step unchanged has refused the value, and the loop asks for the same
        // field again. Where going back is possible it is tested before the range, so a refused
        // value does not hold the user in the field.
        switch (step) {
            case number:
                edit(p, r, kNumber);
                // Back from the first field drops the edit. The buffer may already be changed, but
                // edit_elements reads the record from the file again on its next pass.
                if (p.back_flag) return false;
                step = name;
                break;
            case name:
                edit(p, r, kName);
                step = p.back_flag ? number : equinox;
                break;
            case equinox: {
                // A blank field reads 0 and is refused, so an equinox has to be given.
                const double v = edit(p, r, kEquinox);
                if (p.back_flag) step = name;
                else if (v >= 1 && v < 3000) step = mean_anomaly;
                break;
            }
            case mean_anomaly: {
                const double v = edit(p, r, kMeanAnomaly);
                if (p.back_flag) step = equinox;
                else if (v >= 0 && v < 360) step = epoch;
                break;
            }
            case epoch: {
                // The mean anomaly may just have changed to or from 0, which decides what the date
                // means.
                draw_epoch_label(p.console, r);
                edit(p, r, kEpochYear);
                double month;
                // Only the day below can lead back; the month is asked for until it is 1 to 12.
                do month = edit(p, r, kEpochMonth);
                while (!(month >= 1 && month <= 12));
                double day;
                for (;;) {
                    // The day carries a fraction, so the limit is below 32 instead of up to 31:
                    // 31.75 is taken.
                    day = edit(p, r, kEpochDay);
                    if (p.back_flag || (day >= 1 && day < 32)) break;
                }
                step = p.back_flag ? mean_anomaly : arg_perihelion;
                break;
            }
            case arg_perihelion:
            case node:
            case inclination: {
                const FormField& f = step == arg_perihelion ? kArgPerihelion : step == node ? kNode : kInclination;
                const double v = edit(p, r, f);
                // Back from the argument of perihelion passes over the epoch to the mean anomaly;
                // from the other two, step - 1 is the field before. Going on, 0 is refused and 360
                // taken, so a field left blank is asked for again.
                if (p.back_flag) step = step == arg_perihelion ? mean_anomaly : static_cast<Step>(step - 1);
                else if (v > 0 && v <= 360) step = static_cast<Step>(step + 1);
                break;
            }
            case eccentricity: {
                const double v = edit(p, r, kEccentricity);
                if (p.back_flag) step = inclination;
                else if (v >= 0 && v <= 1.1) step = axis;
                break;
            }
            case axis: {
                // The eccentricity decides which size of the orbit is asked for. Up to 0.98 it is
                // the semi-major axis, and the perihelion distance only if the axis is 0; above
                // 0.98 it is the perihelion distance alone, as the axis grows without bound
                // towards a parabola.
                const double e = field_value(r.eccentricity);
                double a = 0;
                bool back = false;
                if (e <= 0.98) {
                    for (;;) {
                        a = edit(p, r, kSemimajorAxis);
                        if (p.back_flag || (a >= 0 && a <= 50)) break;
                    }
                    back = p.back_flag;
                    if (!back && a != 0) {
                        // q = a (1 - e) as its general decimal text, without the leading blank.
                        std::string q = ui::decimal_text(a * (1 - e));
                        if (!q.empty() && q[0] == ' ') q.erase(0, 1);
                        // Stored without asking: an axis of 2.5 with eccentricity 0.2 gives 2. The
                        // form on the screen shows it when it is next drawn.
                        r.perihelion_distance = fit_field(q, 10);
                    }
                }
                // An axis skipped for a high eccentricity leaves a at 0 too. When the user went
                // back from the axis, the distance must not be asked for.
                if (!back && (e > 0.98 || a == 0)) {
                    for (;;) {
                        const double q = edit(p, r, kPerihelionDistance);
                        if (p.back_flag || q > 0) break;
                    }
                    back = p.back_flag;
                }
                step = back ? eccentricity : magnitude;
                break;
            }
            case magnitude: {
                const double v = edit(p, r, kMagH);
                // Goes back past the axis step to the eccentricity, which settles anew which of
                // the two sizes is asked for.
                if (p.back_flag) step = eccentricity;
                else if (v <= 20) step = log_r;
                break;
            }
            case log_r: {
                const double v = edit(p, r, kMagLogR);
                if (p.back_flag) step = magnitude;
                else if (v >= 1 && v <= 30) step = phase;
                break;
            }
            case phase: {
                const double v = edit(p, r, kMagPhase);
                if (p.back_flag) step = log_r;
                else if (v >= 0 && v <= 1) step = diameter;
                break;
            }
            case diameter: {
                // A blank diameter reads 0 and is asked for again.
                const double v = edit(p, r, kDiameter);
                if (v >= 1 && v <= 990) step = confirm;
                break;
            }
            case confirm: {
                r.record_end = "\r";
                print_at(p.console, 30, 4, "Is data entered OK ?", 7, 0);
                std::string answer;
                do {
                    answer = ui::edit_field(p, 30, 26, 1, ui::kTextField);
                    // tolower is defined for unsigned char values and EOF; a character above 127
                    // could be negative as a plain char.
                    answer[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(answer[0])));
                } while (answer != "y" && answer != "n" && answer != "q");
                p.console.locate(30, 1);
                // Clears the question, which starts in column 4, together with the answer in
                // column 26.
                p.console.print(std::string(39, ' '));
                if (answer == "y") return true;
                if (answer == "q") return false;
                // The fields are gone through again with the values entered so far; nothing is
                // read back from the file.
                step = number;
                break;
            }
        }
    }
}

// Writes the edited record. A refusal (a tree this user may only read, a full disk) is shown
// and the editor goes on, instead of ending the program.
void save_record(Platform& p, platform::RecordFile& file, long index, const AsteroidRecord& record) {
    platform::Failure refused;
    {
        // The skipping trap covers the write alone. The block ends before the message, so the wait
        // for a key runs under the caller's trap.
        const platform::TrapGuard skip(p.files, platform::skipping_trap());
        refused = file.write(index, encode_record(record));
    }
    if (!refused) return;
    ui::print_at(p.console, 39, 1, "The record was not saved in " + std::string(kElementsFile) + ":", 12, 0);
    ui::print_at(p.console, 40, 1,
                 "error" + ui::decimal_text(static_cast<float>(refused.code())) + " (" +
                     platform::error_meaning(refused.code()) + ")",
                 12, 0);
    ui::print_at(p.console, 42, 1, "Press any key to continue", 3, 0);
    p.wait_key();
}

}  // namespace

void edit_elements(Platform& p) {
    // The editor holds the file while it runs: a record is appended at the count it found, so
    // a second editor, a sort or a search of another program must not meet it meanwhile.
    platform::DirectoryLock lock;
    if (!lock_elements(p, platform::LockMode::exclusive, lock)) return;
    platform::RecordFile file;
    // The editor has no file to show when the trap skipped its open.
    if (p.files.open_record_file(kElementsFile, kAsteroidRecordLength, file)) return;
    // Stays between 1 and the record count plus 1, the last being the blank form of a record not
    // yet written. In an empty file that is record 1.
    long current = 1;
    char command = 0;
    AsteroidRecord record;  // the record buffer
    for (;;) {
        // Taken anew on each pass, so a record just appended is counted. The 0.1 lets a nearly
        // complete last record count: 116 bytes give 0.906 + 0.1, rounded down to 1, while 115
        // give 0.998 and thus 0.
        const long count = static_cast<long>(std::floor(static_cast<double>(file.length_bytes()) / kAsteroidRecordLength + 0.1));
        // Adding is editing the record after the last one; writing it at count + 1 makes the file
        // longer.
        if (command == 'a') {
            current = count + 1;
            command = 'e';
        }
        if (command == 'q') return;
        if (command == '+') current = std::min(current + 1, count + 1);
        if (command == '-') current = std::max(current - 1, 1L);

        const bool existing = current <= count;
        // A record past the end starts blank, as the empty form shows it.
        record = existing ? read_record(file, current) : AsteroidRecord{};
        draw_form(p.console, record, current, existing, command == 'e');
        // When the edit is given up, the changed buffer is simply left and replaced on the next
        // pass.
        if (command == 'e' && edit_sequence(p, record)) save_record(p, file, current, record);
        draw_commands(p.console);

        command = ui::wait_for_choice(p, "+-eqan");
        // Handled here, not at the top of the loop: the next pass finds no branch for 'n' and only
        // draws the record chosen.
        if (command == 'n') {
            // Eight places take every number the field can hold, typed plain or packed.
            // Escape, Up or an empty field leaves the question, even after a number it refused.
            double number = 0;
            bool none = false;
            for (;;) {
                const std::string typed = ui::edit_field(p, 35, 50, 8, ui::kNumberField);
                none = p.back_flag || typed.find_first_not_of(' ') == std::string::npos;
                if (none) break;
                number = asteroid_number_value(typed);
                if (number >= 1 && number <= kLargestAsteroidNumber) break;
            }
            if (!none) {
                // Goes through the records one by one, because added ones stand at the end and the
                // file need not be sorted here. The first match wins; without one the current
                // record stays.
                for (long i = 1; i <= count; ++i) {
                    if (asteroid_number_value(read_record(file, i).number) == number) {
                        current = i;
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace zelmar::elements
