#pragma once
// The names and the title of the files an event's path goes to: the path file
// \zelmar\asteroid\path....dat and its exports beside it, named by the object.
#include <string>
#include <string_view>

#include "events/event_view.hpp"

namespace zelmar::paths {

// "path" and the first five characters of the object text with their outer blanks removed, cut
// to 8 characters ("path433 " for 433 Eros, "path1234" for 12345 ...). Blanks cannot stand in
// the suite's file names: trailing ones are dropped and inner ones become "_" ("path433",
// "path1_Ce" for 1 Ceres; the file is created in lower case).
std::string path_file_base(std::string_view object_text);
// "\zelmar\asteroid\" + base + extension (".dat", ".kml", ".geojson", ".csv").
std::string path_file_name(std::string_view object_text, std::string_view extension);

// "Occultation of PPM 123456 by 433 Eros on 1997 Aug  7" (the texts' trailing blanks removed;
// the date text brings its own leading blank).
std::string path_title(const events::EventView& event);

}  // namespace zelmar::paths
