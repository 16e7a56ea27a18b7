#pragma once
// What happens at the observer's own sites, without a screen:
//   zelmar3 [--root DIR] local --ext EXT (--site LON,LAT[,HEIGHT_M] | --sites FILE)
//           [criteria of the review] [--shift DX,DY] [--shift-sigma SX,SY] [--tz ZONE]
//           [--csv FILE] [--json] [--ics FILE]
// For each station, the events the review's summary selects there, with the station's own
// time, distances, inside or outside, duration, sky and (with an uncertain shift) probability.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/review_command.hpp"
#include "local/local_report.hpp"
#include "local/site.hpp"

#include "cli/command_line.hpp"

namespace zelmar::cli {

// The stations and what is asked of them, as `local` and `report` take them.
struct StationOptions : CommandTreeOptions {
    CriteriaOptions criteria;  // all but the site, which comes from --site or --sites
    ShiftOptions shift;
    std::optional<local::Site> site;     // --site
    std::optional<std::string> sites;    // --sites FILE
    std::string zone = "UTC";            // --tz
    bool zone_given = false;
};

// Those options (and --ext, --root, the criteria, the shift) in a form's table; listed: each is
// explained in the help. A station is needed (one kind of them), and a zone the database has.
void station_options(CommandLine& line, StationOptions& options, bool listed);

// The stations of --site or --sites; none, with the reason said on err as "zelmar3 COMMAND:
// --sites FILE: line 4: ...", when the file cannot be read or has a bad line.
std::optional<std::vector<local::Site>> read_stations(const StationOptions& options, const char* command,
                                                      std::ostream& err);

// The review values of a station: the criteria at its place, the shift of the options.
events::ReviewValues station_values(platform::Files& files, const StationOptions& options, const local::Site& site);

// The rows of `local`: for each station in turn, the events the review's summary selects there,
// by the station's time. whole is false when OCCELMNT ends inside a record (said on err; the
// rows hold the events before it). FatalError when the tree cannot be read.
struct StationRows {
    std::vector<local::LocalRow> rows;
    bool whole = true;
};
StationRows station_rows(platform::Platform& p, const StationOptions& options, const std::vector<local::Site>& sites,
                         const char* command, std::ostream& err);

struct LocalCommandOptions : StationOptions {
    std::optional<std::string> csv, ics;
    bool json = false;
};

// The whole command: 0 done; 1 OCCELMNT ends inside a record (the outputs hold the events
// before it) or an output could not be written; 2 wrong arguments, a bad station file, an
// unknown zone, an output that cannot be made, or no OCCELMNT (nothing written then).
extern const FormRun run_local_command;

std::string local_command_usage();

}  // namespace zelmar::cli
