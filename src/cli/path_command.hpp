#pragma once
// The ground paths and planet contact times of Menu 3.4 ("n" and "o") without a screen:
//   zelmar3 [--root DIR] path --ext EXT [the criteria of zelmar3 review]
//           [--shift DX,DY] [--shift-sigma SX,SY]
//           [--kml FILE] [--geojson FILE] [--csv FILE] [--contacts-csv FILE]
// The events are those the menu's passes take with the same criteria (the selection is the
// menu's own); the listings go to standard output and the exports to the files named.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/review_command.hpp"

#include "cli/command_line.hpp"

namespace zelmar::cli {

struct PathCommandOptions : CommandTreeOptions {
    CriteriaOptions criteria;
    std::optional<std::string> kml, geojson, csv, contacts_csv;
    ShiftOptions shift;  // added to X and Y of every event, with its uncertainties
};

// The whole command: 0 done; 1 OCCELMNT ends inside a record (the outputs hold the events
// before it) or an output could not be written; 2 wrong arguments or no OCCELMNT.
extern const FormRun run_path_command;

// The text of "zelmar3 path --help".
std::string path_command_usage();

}  // namespace zelmar::cli
