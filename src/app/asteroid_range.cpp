#include "app/asteroid_range.hpp"

#include <algorithm>

#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
#include "elements/elements_lock.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::app {

using platform::Platform;
using ui::print_at;

namespace {

std::string ident_of(platform::RecordFile& file, long index) {
    return elements::encode_record(elements::read_record(file, index)).substr(0, 20);
}

// An empty elements file leaves no range: both bounds 0 and blank idents, and the range keys
// do nothing (the search then has nothing to walk).
void clear_range(SearchSettings& s) {
    s.first_index = s.last_index = 0;
    s.first_ident = s.last_ident = std::string(20, ' ');
}

constexpr int kStartUpWaitMs = 500;

// The elements' shared lock for a read: taken at once (no screen), after the wait of the
// "is in use by" screen, or given up there.
enum class Hold { at_once, after_screen, given_up };

Hold hold_elements(Platform& p, platform::DirectoryLock& lock) {
    std::string busy;
    if (elements::try_lock_elements(p.files, platform::LockMode::shared, lock, busy) == platform::LockResult::taken)
        return Hold::at_once;
    return elements::lock_elements(p, platform::LockMode::shared, lock) ? Hold::after_screen : Hold::given_up;
}

}  // namespace

void draw_range_lines(platform::Console& con, const SearchSettings& s, bool stepping) {
    print_at(con, 17, 6, stepping ? "+/-  " : "+ -  ", 11, 0);
    con.set_colour(14);
    con.print(elements::asteroid_ident_shown(s.first_ident));
    print_at(con, 17, 32, "to:", 3, 0);
    print_at(con, 18, 6, stepping ? "<>   " : "< >  ", 11, 0);
    con.set_colour(14);
    con.print(elements::asteroid_ident_shown(s.last_ident));
}

void init_asteroid_range(Platform& p, SearchSettings& s) {
    // No question before the menu is drawn: a sort of another program is waited for a moment
    // (its replacing of the file takes no longer); one that holds it longer (the editor) does
    // not keep the menu from starting, and the file is read as it stands, as before.
    platform::DirectoryLock lock;
    std::string busy;
    elements::try_lock_elements(p.files, platform::LockMode::shared, lock, busy, kStartUpWaitMs, p.clock());
    s.qualifying_count = elements::count_records_with_diameter_at_least(p.files, s.min_diameter_km);
    platform::RecordFile file = elements::open_elements_file(p.files);
    s.record_count = file.record_count();
    if (s.record_count < 1) {
        clear_range(s);
        return;
    }
    s.first_index = 1;
    s.last_index = s.record_count;
    s.first_ident = ident_of(file, s.first_index);
    s.last_ident = ident_of(file, s.last_index);
}

bool step_range(Platform& p, SearchSettings& s, char key) {
    platform::DirectoryLock lock;
    const Hold hold = hold_elements(p, lock);
    if (hold == Hold::given_up) return false;
    const bool stands = hold == Hold::at_once;
    platform::RecordFile file = elements::open_elements_file(p.files);
    if (s.record_count < 1) {
        clear_range(s);
        return stands;
    }
    // After "5" and "6" only the range's invariant is restored: they are no range keys, and
    // the keys typed after them are the user's next keys.
    const bool range_key = std::string_view("+-<>").find(key) != std::string_view::npos;
    const std::string held(1, key);
    const double t0 = p.seconds_since_midnight();
    long step = 1;
    for (;;) {
        const double begun = p.seconds_since_midnight();
        // The repeats of the held key are passed over; another key waits for the menu.
        for (int i = 0; i < 6 && range_key && p.take_repeat(held); ++i) {
        }
        double t1;
        do {
            t1 = p.seconds_since_midnight();
        } while (!(t1 - begun > 0.1) && t1 >= begun);  // a reading past midnight ends the wait
        if (t1 - t0 > 0.5) step = 10;
        if (key == '+' || key == '-') {
            if (key == '+' && s.first_index < s.record_count) s.first_index += step;
            if (key == '-' && s.first_index > 1) s.first_index -= step;
            s.first_index = std::clamp(s.first_index, 1L, s.record_count);
            s.first_ident = ident_of(file, s.first_index);
        }
        if (key == '>' || key == '<') {
            if (key == '>' && s.last_index < s.record_count) s.last_index += step;
            if (key == '<' && s.last_index > 1) s.last_index -= step;
            s.last_index = std::clamp(s.last_index, 1L, s.record_count);
            s.last_ident = ident_of(file, s.last_index);
        }
        // After the elements editor the count may have shrunk under the bounds.
        s.first_index = std::clamp(s.first_index, 1L, s.record_count);
        s.last_index = std::clamp(s.last_index, 1L, s.record_count);
        if (s.first_index > s.last_index) {
            if (key == '<') {
                s.first_index = s.last_index;
                s.first_ident = s.last_ident;
            } else {
                s.last_index = s.first_index;
                s.last_ident = s.first_ident;
            }
        }
        draw_range_lines(p.console, s, true);
        // Stepping goes on while the key is held.
        if (!range_key || !p.take_repeat(held)) return stands;
    }
}

bool select_one_asteroid(Platform& p, SearchSettings& s) {
    // Eight places take every number the field can hold, typed plain or packed.
    const double number = elements::asteroid_number_value(ui::edit_field(p, 20, 33, 8, ui::kNumberField));
    platform::DirectoryLock lock;
    const Hold hold = hold_elements(p, lock);
    if (hold == Hold::given_up) return false;
    const long index = elements::find_record_by_number(p.files, number);
    if (index > 0) {
        platform::RecordFile file = elements::open_elements_file(p.files);
        s.first_index = s.last_index = index;
        s.first_ident = s.last_ident = ident_of(file, index);
    }
    p.console.locate(20, 33);
    p.console.print("        ");
    return hold == Hold::at_once;
}

bool set_min_diameter(Platform& p, SearchSettings& s) {
    double value;
    do {
        value = ui::read_number(ui::edit_field(p, 21, 22, 3, ui::kWholeField));
    } while (value < 0 || value > 500);
    platform::DirectoryLock lock;
    const Hold hold = hold_elements(p, lock);
    if (hold == Hold::given_up) return false;
    s.min_diameter_km = static_cast<float>(value);
    s.qualifying_count = elements::count_records_with_diameter_at_least(p.files, s.min_diameter_km);
    lock.release();
    print_at(p.console, 21, 30, ui::apply_template(" #### ", static_cast<double>(s.qualifying_count)), 0, 2);
    p.console.set_colour(3, 0);
    return hold == Hold::at_once;
}

}  // namespace zelmar::app
