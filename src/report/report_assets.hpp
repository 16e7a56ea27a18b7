#pragma once
// The files every report shares, in DIR/assets/: its style sheet and its one script (written by
// this program), and the map library Leaflet with its images and licence, copied from Debian's
// libjs-leaflet. Nothing is fetched from the network.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/failure.hpp"

namespace zelmar::report {

// Where Debian's libjs-leaflet puts the library.
inline const std::filesystem::path kLeafletDirectory = "/usr/share/javascript/leaflet";
inline const std::filesystem::path kLeafletCopyright = "/usr/share/doc/libjs-leaflet/copyright";

// One file to copy: from the machine, to a path inside the report.
struct AssetCopy {
    std::filesystem::path from;
    std::string to;  // "assets/leaflet.js"
};
// The files of Leaflet a report uses (the library, its style sheet and its marker and control
// images) and its licence.
std::vector<AssetCopy> leaflet_files(const std::filesystem::path& leaflet_dir = kLeafletDirectory,
                                     const std::filesystem::path& copyright = kLeafletCopyright);
// Which of them is missing, stated as a sentence naming the package, or nothing.
[[nodiscard]] platform::Failure leaflet_fault(const std::vector<AssetCopy>& files);

// assets/report.css and assets/report.js.
extern const char* const kReportStyle;
extern const char* const kReportScript;

}  // namespace zelmar::report
