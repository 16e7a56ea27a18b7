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

#include "app/review_command.hpp"
#include "local/site.hpp"

namespace zelmar::app {

struct LocalCommandOptions : CommandTreeOptions {
    CriteriaOptions criteria;  // all but the site, which comes from --site or --sites
    ShiftOptions shift;
    std::optional<local::Site> site;     // --site
    std::optional<std::string> sites;    // --sites FILE
    std::string zone = "UTC";            // --tz
    bool zone_given = false;
    std::optional<std::string> csv, ics;
    bool json = false;
};
struct ParsedLocalCommand {
    LocalCommandOptions options;
    std::string error;
};
ParsedLocalCommand parse_local_command(const std::vector<std::string>& args);

// The whole command: 0 done; 1 OCCELMNT ends inside a record (the outputs hold the events
// before it) or an output could not be written; 2 wrong arguments, a bad station file, an
// unknown zone, an output that cannot be made, or no OCCELMNT (nothing written then).
int run_local_command(const std::optional<std::string>& root_option, const std::vector<std::string>& args,
                      std::ostream& out, std::ostream& err);

std::string local_command_usage();

}  // namespace zelmar::app
