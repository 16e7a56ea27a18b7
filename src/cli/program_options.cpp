/*
 * Sorts the program's arguments into two kinds: a form that runs without a screen, or the options
 * of Menu 3 itself. run_form() looks for a form name and, when it finds one, hands the remaining
 * arguments to that form and returns its status. When it returns nothing it has used up none of
 * the arguments, so read_program_options() can read the same list and fill the caller's options.
 * One table of forms drives both the dispatch and the usage lines, so an entry added there is run
 * and listed alike.
 */
#include "cli/program_options.hpp"

#include <ostream>
#include <sstream>

#include "cli/argument_error.hpp"
#include "cli/batch_search.hpp"
#include "cli/command_line.hpp"
#include "cli/correct_command.hpp"
#include "cli/local_command.hpp"
#include "cli/merge_command.hpp"
#include "cli/path_command.hpp"
#include "cli/plot_command.hpp"
#include "cli/report_command.hpp"
#include "cli/review_command.hpp"
#include "platform/process.hpp"
#include "platform/whole_file.hpp"

namespace zelmar::cli {

namespace {

using RunForm = int (*)(const std::optional<std::string>&, const std::vector<std::string>&, std::ostream&,
                        std::ostream&);

// Each form: its name, what runs it, and what the program's help says of it.
struct Form {
    const char* name;
    RunForm run;
    // Two lines with exactly one newline between them: forms_usage() indents the second and puts
    // the closing parenthesis after it.
    const char* about;
};

// The names are compared whole, and the usage lists the forms in this order.
const Form kForms[] = {
    {"search", run_batch_search, "the asteroid and planet searches without a\nscreen: zelmar3 search --help"},
    {"review", run_review_command, "the review of Menu 3.4 without a screen:\nzelmar3 review --help"},
    {"local", run_local_command, "what happens at your own sites: their times,\ninside or out, calendars: zelmar3 local --help"},
    {"merge", run_merge_command, "the parts of a search spread over several\nruns: zelmar3 merge --help"},
    {"path", run_path_command, "ground paths and planet contact times, with\nKML, GeoJSON and CSV: zelmar3 path --help"},
    {"plot", run_plot_command, "the pictures of F8 of Menu 3.4 as PNG files:\nzelmar3 plot --help"},
    {"report", run_report_command, "a report for your stations that opens in a\nbrowser, with maps: zelmar3 report --help"},
    {"correct", run_correct_command, "a path corrected from astrometry without a\nscreen: zelmar3 correct --help"},
};

// The lines of the usage that name the forms, each with what it is for.
std::string forms_usage() {
    std::string text;
    for (const Form& form : kForms) {
        std::string head = "       zelmar3 [--root DIR] " + std::string(form.name) + " ...";
        // Pads the head to 39 characters so that the parentheses line up. The fixed text before
        // the name takes 28 and " ..." takes 4, so "merge" makes 37 and gets two spaces. "correct"
        // makes 39 already and gets the single space that keeps the text apart, which puts its
        // parenthesis one column further right.
        head += std::string(head.size() < 39 ? 39 - head.size() : 1, ' ') + "(";
        const std::string about = form.about;
        const size_t newline = about.find('\n');
        text += head + about.substr(0, newline) + "\n";
        // The head now includes the parenthesis, so an indent of its size puts the second line
        // under the first letter after it.
        if (newline != std::string::npos)
            text += std::string(head.size(), ' ') + about.substr(newline + 1) + ")\n";
    }
    return text;
}

// Ties the command line to options owned by the caller: o is a reference, so what is parsed
// outlives the form. The handlers capture this, so the form must not be moved while its line is in
// use.
struct ProgramForm {
    ProgramOptions& o;
    CommandLine line{"", "Menu 3 of the ZELMAR suite: occultations of stars by asteroids and planets.\n", 23};

    explicit ProgramForm(ProgramOptions& options) : o(options) {
        line.more_usage(forms_usage());
        value("--root", "DIR",
              "the \\zelmar\\ directory (default: $ZELMAR_ROOT, else\n"
              "$XDG_DATA_HOME/zelmar, else ~/.local/share/zelmar)",
              o.root, true);
        line.option({"--keys", "TEXT",
                     "read keys from TEXT instead of the terminal; the screen is\n"
                     "headless and the clock virtual. {F1}..{F9} {ESC} {ENTER} {UP}\n"
                     "{DOWN} {LEFT} {RIGHT} {HOME} {END} {INS} {DEL} {BS} {TAB}\n"
                     "{PGUP} {PGDN} name keys, {WAIT} is a poll without a key,\n"
                     "{{ is a brace. When the keys are used up and the program\n"
                     "waits for one, it ends with status 0.",
                     [this](const std::string& v) { return take_keys(v); }});
        // The text of the file goes through take_keys() like that of --keys, so both options
        // follow the same rules. A file that cannot be read is an argument error, and no keys are
        // set.
        line.option({"--keys-file", "FILE", "the same, with the keys read from FILE",
                     [this](const std::string& v) {
                         std::string why;
                         const std::optional<std::string> keys = platform::read_whole_file(v, why);
                         if (!keys) return "cannot read the key file " + v + why.substr(why.find(':'));
                         return take_keys(*keys);
                     },
                     "a value", false, Synopsis::either});
        value("--screen-out", "FILE",
              "at the end, write the text screen to FILE (UTF-8, one line\n"
              "of 80 characters per row), or the graphics screen as a PNG\n"
              "when the program ends on one",
              o.screen_out);
        value("--screens-out", "DIR",
              "write the screen to DIR/screen-NNNN.txt each time the\n"
              "program waits for a key (screen-NNNN.png for a graphics\n"
              "screen)",
              o.screens_out);
        value("--main-program", "PATH",
              "the suite's main program, started in place of this one when\n"
              "the user leaves Menu 3 (default: $ZELMAR_MAIN_PROGRAM, else\n"
              "zelmar.exe in the root when it is an executable)",
              o.main_program);
        value("--printer-command", "CMD",
              "send each printout to CMD, run by the shell, on its\n"
              "standard input (for example: lp -d office); a command that\n"
              "fails is the printer not being ready (default:\n"
              "$ZELMAR_PRINTER, else the file spool/printer.txt in the root)",
              o.printer_command);
    }

    // Of the options made here, --root alone asks for an empty value to be refused.
    void value(const char* name, const char* value_name, const char* help, std::optional<std::string>& into,
               bool empty_refused = false) {
        line.option(kept_value(name, value_name, help, into, "a value", empty_refused));
    }

    std::string take_keys(const std::string& keys) {
        // Tests whether keys were set, not what they hold, and refuses a second set instead of
        // letting it replace the first.
        if (o.keys) return "the keys are given twice (--keys, --keys-file)";
        o.keys = keys;
        return {};
    }
};

}  // namespace

std::optional<int> run_form(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    size_t first = 0;
    std::optional<std::string> root;
    // --root counts here only as the first argument and with a value after it. For --root /d path
    // --ext a, first becomes 2 and the path form gets --ext a, with /d passed separately.
    if (args.size() > 1 && args[0] == "--root") {
        root = args[1];
        first = 2;
    }
    // True for an empty list, and for --root DIR with nothing after it, which is a start of Menu 3
    // in that directory.
    if (first >= args.size()) return std::nullopt;
    for (const Form& form : kForms)
        if (args[first] == form.name)
            return form.run(root, std::vector<std::string>(args.begin() + static_cast<long>(first) + 1, args.end()), out,
                            err);
    // An unknown word is not refused here; it is left to the parser of Menu 3's options.
    return std::nullopt;
}

std::optional<int> read_program_options(const std::vector<std::string>& args, ProgramOptions& options,
                                        std::ostream& err) {
    ProgramForm form(options);
    const CommandLine::Outcome outcome = form.line.parse(args);
    // An error is looked at before the help, so wrong arguments end the program even when --help
    // is among them.
    if (!outcome.error.empty()) return argument_error(err, "", outcome.error);
    if (!outcome.help) return std::nullopt;
    // Written whole at once: a reader that takes the first line and goes (head -1) then never
    // cuts the program off part way with SIGPIPE.
    platform::write_standard_output(form.line.help() + "\nzelmar3 search --help:\n\n" + batch_search_usage() +
                                    "\nzelmar3 review --help:\n\n" + review_command_usage() +
                                    "\nzelmar3 merge --help:\n\n" + merge_usage());
    return 0;
}

}  // namespace zelmar::cli
