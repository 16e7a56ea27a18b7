#pragma once
// The stations an observer plans for: a name and a place on the WGS84 ellipsoid. Given on the
// command line as "LON,LAT[,HEIGHT_M]" or as a file of CSV rows under the header
// "name,longitude,latitude,height_m" (east longitude and latitude in degrees, the height above
// the ellipsoid in metres; lines that begin with "#" and blank lines are passed over).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.hpp"

namespace zelmar::local {

struct Site {
    std::string name;        // empty for a site given by its place alone
    double longitude = 0;    // degrees east, -180 to 360
    double latitude = 0;     // geodetic, degrees
    double height_m = 0;     // above the ellipsoid
};

// What is wrong with a place, stated in words, or nothing: a longitude outside -180..360, a
// latitude outside -90..90, a height outside -500..9000 m (no site of the Earth's surface), or
// no number.
[[nodiscard]] platform::Failure site_fault(const Site& site);

// "LON,LAT" or "LON,LAT,HEIGHT_M". error says why not when nothing comes back.
std::optional<Site> parse_site(std::string_view text, std::string& error);

// The stations of a file's text. error names the first bad line by its number ("line 4:
// the latitude 95 is not from -90 to 90"); then nothing comes back.
std::optional<std::vector<Site>> parse_sites_file(std::string_view text, std::string& error);

// The site as the listings name it: its name, else its place ("-3.7000 40.4200").
std::string site_label(const Site& site);

}  // namespace zelmar::local
