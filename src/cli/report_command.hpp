#pragma once
// The browser report of the observer's own stations:
//   zelmar3 [--root DIR] report --ext EXT (--site LON,LAT[,HEIGHT_M] | --sites FILE)
//           [criteria of the review] [--shift DX,DY] [--shift-sigma SX,SY] [--tz ZONE] --out DIR
// The rows of `zelmar3 local` for the same stations and criteria as a static site in DIR: a
// table of every station's events with a world map of their paths, and a page per event with
// the picture of `zelmar3 plot`, its finder chart, a map of the path and the stations, the
// circumstances at each station, the ground path and the event's KML, GeoJSON, CSV and ICS.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace zelmar::cli {

// 0 done; 1 OCCELMNT ends inside a record (the report holds the events before it) or the
// report could not be written (the earlier one is kept); 2 wrong arguments, a bad station
// file, an unknown zone, an --out that is no report's directory, or no OCCELMNT (nothing is
// written then).
extern const FormRun run_report_command;

std::string report_command_usage();

}  // namespace zelmar::cli
