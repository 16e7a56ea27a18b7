#include "time/delta_t_prompt.hpp"

#include "time/delta_t.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::time {

float delta_t_for_year(platform::Platform& p, float year) {
    platform::TextInput file;
    // A file the trap skipped holds nothing: the user types the value, as for a year it lacks.
    (void)p.files.open_input("\\zelmar\\deltat.dat", file);
    const DeltaTLookup found = lookup_delta_t(file.contents(), year);
    if (found.read_past_end)
        throw platform::FatalError(platform::Failure::file(platform::err::kInputPastEnd, "\\zelmar\\deltat.dat"),
                                   "read \\zelmar\\deltat.dat");
    if (found.found) return found.delta_t_s;
    // Not in the file, or its value there is damaged: the user types it (it is not stored).
    platform::Console& con = p.console;
    con.clear();
    if (!found.bad_data.empty()) {
        const std::string message = "\\zelmar\\deltat.dat " + found.bad_data;
        con.locate(6, 1);
        con.print(message.substr(0, 80));
    }
    con.locate(8, 26);
    con.print("DeltaT");
    return static_cast<float>(ui::read_number(ui::edit_field(p, 8, 33, 6, ui::kTextField)));
}

}  // namespace zelmar::time
