#pragma once
// The browser report written whole: the events of the rows gathered one page each, and every
// file of the report (pages, pictures, exports, calendars, assets) written into a scratch
// directory that takes the place of the earlier report at the end. An interrupted or failed
// run leaves the earlier report as it was.
#include <filesystem>
#include <string>
#include <vector>

#include "report/report_assets.hpp"
#include "report/report_pages.hpp"
#include "review/world_map_file.hpp"

namespace zelmar::report {

// The file every report leaves in its directory: a directory with it may be replaced by the
// next report, any other that is not empty is refused.
inline constexpr const char* kReportMarker = ".zelmar3-report";

// The events of the rows, each once (an event is the same date, time, object and star), by the
// time of its closest approach to the Earth's centre; each with its rows in station order and
// a file name of its own (the picture's name of `zelmar3 plot`, with "-2", "-3", ... when two
// would be the same). Paths and pictures are left to the caller.
std::vector<ReportEvent> report_events(const std::vector<local::LocalRow>& rows);

// Why a report cannot be written to out_dir (see whole_directory_fault), stated, or nothing.
[[nodiscard]] platform::Failure report_directory_fault(const std::filesystem::path& out_dir);

// Everything the writer needs beside the report itself.
struct ReportFiles {
    std::vector<std::string> pictures;  // the PNG of each event of the report, in its order
    const review::WorldMap* world_map = nullptr;
    std::vector<AssetCopy> leaflet = leaflet_files();
    long long made_unix = 0;            // the calendars' DTSTAMP
};

// Writes the report into out_dir; empty when done, else why not (the earlier report is then
// as it was). FatalError when the scratch directory cannot be made.
std::string write_report(const Report& report, const ReportFiles& files, const std::filesystem::path& out_dir);

}  // namespace zelmar::report
