#pragma once
// The review of Menu 3.4 without a screen, for servers and scripts:
//   zelmar3 [--root DIR] review --ext EXT [--site LON,LAT] [--duration S] [--mag-drop M]
//           [--distance ARCSEC] [--name TEXT] [--date TEXT] [--summary] [--kxr] [--csv FILE]
// It selects the events of OCCELMNT with the code of the menu's event pass and writes what
// the menu's summary (F7) and KXR conversion ("g") write for the same criteria.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "platform/platform.hpp"
#include "events/review_values.hpp"
#include "review/selection.hpp"

namespace zelmar::cli {

// The criteria of Menu 3.4 as command-line options. Each is the text the menu's field would
// hold; an option not given keeps the menu's start (its initial text or defaults.dat), and an
// empty value blanks the criterion as a blank field does.
struct CriteriaOptions {
    std::optional<std::string> longitude, latitude;  // --site LON,LAT
    std::optional<std::string> duration;             // --duration S
    std::optional<std::string> mag_drop;             // --mag-drop M
    std::optional<std::string> distance;             // --distance ARCSEC
    std::optional<std::string> name;                 // --name TEXT
    std::optional<std::string> date;                 // --date TEXT
};

// The criteria options in a form's table, read into options. site: where --site stands in the
// usage line (none: the form has a --site of its own); listed: each is explained in the help
// (else the form's help says of them itself).
void criteria_options(CommandLine& line, CriteriaOptions& options, Synopsis site = Synopsis::optional,
                      bool listed = true);

// The review values the menu would have on this tree after the options were typed into it.
events::ReviewValues review_values_for(platform::Files& files, const CriteriaOptions& options);

// False, saying why on err as "zelmar3 COMMAND: ...", when the options leave the site to lines
// 15 and 16 of defaults.dat and that site is no place on Earth (review_values_for then leaves
// it blank, as the menu does).
bool defaults_site_usable(platform::Files& files, const CriteriaOptions& options, const char* command,
                          std::ostream& err);

// The options the commands of the review share besides the criteria: --ext, --root.
struct CommandTreeOptions {
    std::optional<std::string> root;  // --root, given before the command's name or after it
    std::string extension = "   ";
    bool extension_given = false;
    bool help = false;
};

// The tree of a command without a screen: a headless platform on the root of --root, with
// OCCELMNT of the extension in it. Null when either is
// missing, the reason written to err as "zelmar3 COMMAND: ...".
std::unique_ptr<platform::Platform> command_platform(const CommandTreeOptions& options, const char* command,
                                                     std::ostream& err);

// One event pass of the menu over OCCELMNT: each event is handed to take with what the pass
// does with it. False when the file ends inside a record (said on err; the events before it
// have been taken).
bool run_command_pass(platform::Platform& p, const std::string& extension, review::PassKind kind,
                      const events::ReviewValues& values,
                      const std::function<void(const events::EventView&, review::EventUse)>& take,
                      const char* command, std::ostream& err);

// The path shift of the commands that draw or place paths: --shift DX,DY and --shift-sigma
// SX,SY, Earth radii, as key "d" of the menu or a path correction sets them.
struct ShiftOptions {
    float shift_x = 0, shift_y = 0;
    float sigma_x = 0, sigma_y = 0;  // not negative
    bool shift_given = false, sigma_given = false;
};
// The two in a form's table, with their explanations.
void shift_options(CommandLine& line, ShiftOptions& options, const std::string& shift_help,
                   const std::string& sigma_help);

// The shift of the options in the values: or else, when neither option is given, the shift
// that zelmar3 correct --apply kept for its own event on this extension.
void apply_shift_options(platform::Files& files, const std::string& extension, const ShiftOptions& options,
                         events::ReviewValues& values);

// --root and --ext (which is needed) in a form's table; listed: --ext is explained in the help.
void tree_options(CommandLine& line, CommandTreeOptions& options, bool listed = true);

struct ReviewCommandOptions : CommandTreeOptions {
    CriteriaOptions criteria;
    bool summary = false;
    bool kxr = false;
    std::optional<std::string> csv;
};
using ParsedReviewCommand = Parsed<ReviewCommandOptions>;
ParsedReviewCommand parse_review_command(const std::vector<std::string>& args);

// The whole command: 0 done; 1 OCCELMNT ends inside a record (the outputs hold the whole
// records before it) or an output could not be written; 2 wrong arguments or no OCCELMNT.
extern const FormRun run_review_command;

// The text of "zelmar3 review --help".
std::string review_command_usage();

}  // namespace zelmar::cli
