/*
 * Runs the plot form: one pass over the OCCELMNT events draws each event meant for showing on the
 * platform's canvas and writes that canvas as a PNG before the next event is taken. An event that
 * cannot be drawn or written is named on the error stream and sets the status to 1, and the pass
 * goes on. The names of the written pictures go to standard output, everything else to the error
 * stream, so the output can be read as a plain list of files. The drawing itself is a function of
 * its own, which the report form uses too.
 */
#include "cli/plot_command.hpp"

#include <filesystem>
#include <ostream>

#include "cli/batch_search.hpp"
#include "cli/review_command.hpp"
#include "platform/directories.hpp"
#include "platform/platform.hpp"
#include "review/event_display.hpp"
#include "review/selection.hpp"
#include "ui/number_text.hpp"

namespace zelmar::cli {

namespace fs = std::filesystem;

namespace {

struct PlotOptions : CommandTreeOptions {
    CriteriaOptions criteria;
    short magnification = 1;
    std::optional<std::string> out_dir;
};

// The handlers given to the line capture this, so a form must stay where it was built while its
// line is in use.
struct PlotForm {
    PlotOptions o;
    CommandLine line{"plot",
                     "The pictures of the plot pass of Menu 3.4 (F8) without screen or keyboard: every\n"
                     "event of \\zelmar\\asteroid\\occelmnt.EXT that the pass shows for the observer and\n"
                     "the criteria is drawn as the menu draws it and written to DIR as a PNG of 640 x 480\n"
                     "pixels named by date, time, object and star (2026-01-21-2154-177-irma-ppm-170651.png,\n"
                     "with -xN before .png at a magnification N above 1).\n"};

    PlotForm() {
        tree_options(line, o);
        criteria_options(line, o.criteria, Synopsis::required);
        line.option({"--magnification", "N",
                     "the plot magnification of the menu's key \"m\": 1, 2, 4, 8 or 16\n"
                     "(default 1); a magnified globe puts the observer at x = 200\n"
                     "or 440, y = 280, on the side away from the finder chart",
                     [this](const std::string& v) {
                         // The text itself is compared, so forms such as "02" or "+2" are refused,
                         // and std::stoi below only meets five known strings and cannot throw.
                         if (v != "1" && v != "2" && v != "4" && v != "8" && v != "16")
                             return "--magnification takes 1, 2, 4, 8 or 16, not \"" + v + "\"";
                         o.magnification = static_cast<short>(std::stoi(v));
                         return std::string();
                     }});
        line.option(kept_value("--out", "DIR", "the directory for the pictures (made when missing)", o.out_dir,
                               "a directory", true, Synopsis::required));
        line.footer(
            "Exit status: 0 done; 1 OCCELMNT ends inside a record (the pictures of the records\n"
            "before it are written), a picture could not be written, or an event could not be\n"
            "drawn (a damaged record, or a shadow that does not move: named, the others are\n"
            "drawn); 2 wrong arguments, or no OCCELMNT with that extension.\n");
        // A missing site is named before a missing directory. The longitude stands for the whole
        // site here, as --site takes both numbers together. An empty string means there is nothing
        // to object to.
        line.check([this] {
            if (!o.criteria.longitude) return "--site LON,LAT is needed: the plots are drawn for an observer";
            return o.out_dir ? "" : "--out DIR is needed";
        });
    }
};

}  // namespace

void draw_plot_picture(platform::Platform& p, const events::EventView& e, const events::ReviewValues& values) {
    // A copy, so that what belongs to this event alone does not carry over into the next one drawn
    // with the same values.
    events::ReviewValues shown = events::values_for_event(values, e.date_text, e.object_text);
    // The quadrant comes from the event and replaces the one in the values, so it has to be set
    // after the copy is made.
    shown.quadrant = e.quadrant;
    if (e.is_planet) review::show_planet_event(p, e, shown);
    else review::show_asteroid_event(p, e, shown);
}

std::string plot_command_usage() { return PlotForm().line.help(); }

namespace {

// The command once its arguments are read.
int plot_with(const PlotOptions& o, std::ostream& out, std::ostream& err) {
    const auto platform = command_platform(o, "plot", err);
    if (!platform) return 2;
    platform::Platform& p = *platform;
    if (!defaults_site_usable(p.files, o.criteria, "plot", err)) return 2;
    const fs::path out_dir = *o.out_dir;
    // Reached only once the tree and the site have been accepted, so wrong arguments do not leave
    // a new directory behind.
    if (!platform::make_directories(out_dir)) {
        err << "zelmar3 plot: cannot make the directory " << out_dir.string() << "\n";
        return 1;
    }
    events::ReviewValues values = review_values_for(p.files, o.criteria);
    // Serves twice: it sets the scale of the drawing and goes into the file name, so pictures of
    // one event at magnifications 1 and 4 do not overwrite each other.
    values.plot_magnification = o.magnification;
    values.applied_shift = events::read_applied_shift(p.files, o.extension);  // zelmar3 correct --apply
    int status = 0;
    long written = 0;
    const auto take = [&](const events::EventView& e, review::EventUse use) {
        // The pass reports other uses as well; only the two that show an event lead to a picture.
        if (use != review::EventUse::show_asteroid && use != review::EventUse::show_planet) return;
        // Asked before drawing, so an event with a fault never reaches the canvas or leaves a
        // file.
        if (const std::string fault = review::plot_fault(e).message(); !fault.empty()) {
            err << "zelmar3 plot: the event of " << review::event_named(e) << " is not drawn: " << fault << "\n";
            status = 1;
            return;
        }
        draw_plot_picture(p, e, values);
        const fs::path png = out_dir / (review::picture_name(e, values.plot_magnification) + ".png");
        // All events share one canvas, so the picture has to be written before the next event is
        // drawn.
        if (!platform::write_png(png, p.canvas)) {
            err << "zelmar3 plot: cannot write " << png.string() << "\n";
            status = 1;
            return;
        }
        out << png.string() << "\n";
        ++written;
    };
    // When the pass stops early, the pictures already written stay and the count below still
    // covers them.
    if (!run_command_pass(p, o.extension, review::PassKind::plots, values, take, "plot", err)) status = 1;
    err << "zelmar3 plot: " << written << (written == 1 ? " picture" : " pictures") << " in " << out_dir.string() << "\n";
    return status;
}

}  // namespace

const FormRun run_plot_command = run_form_of<PlotForm, plot_with>;

}  // namespace zelmar::cli
