#pragma once
// PROJ's command-line tools (Debian package proj-bin) as an independent reference for the map
// projections: the geocentric latitude of a place on the ellipsoid and the orthographic
// projection of a place of a sphere.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zelmar::test_support {

class ProjReference {
public:
    // Empty when the tools are not installed (the reason says so).
    static std::string missing() {
        if (!std::filesystem::exists("/usr/bin/cs2cs") || !std::filesystem::exists("/usr/bin/proj"))
            return "PROJ's cs2cs and proj are not installed (Debian package proj-bin)";
        return {};
    }

    // The orthographic projection onto the unit sphere's plane through its centre, seen from
    // above (centre_lon, centre_lat), of the place (lon, lat) of the WGS84 ellipsoid taken at
    // its geocentric latitude: x east, y north. Nothing for a place PROJ finds beyond the limb.
    struct Plane {
        double x, y;
    };
    static std::vector<std::optional<Plane>> ortho_of_geocentric(const std::vector<std::pair<double, double>>& places,
                                                                 double centre_lon, double centre_lat) {
        std::ostringstream input;
        input.precision(12);
        for (const auto& [lon, lat] : places) input << lon << ' ' << lat << "\\n";
        std::ostringstream command;
        command.precision(12);
        command << "printf '" << input.str() << "' | cs2cs -f %.12f +proj=longlat +ellps=WGS84 +to +proj=longlat +geoc "
                << "+ellps=WGS84 | proj -f %.12f +proj=ortho +R=1 +lon_0=" << centre_lon << " +lat_0=" << centre_lat << " 2>&1";
        std::vector<std::optional<Plane>> out;
        std::FILE* pipe = popen(command.str().c_str(), "r");
        if (!pipe) return out;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::istringstream fields(buffer);
            Plane p{};
            if (fields >> p.x >> p.y) out.emplace_back(p);
            else out.emplace_back(std::nullopt);  // "*\t*": not on the visible side
        }
        pclose(pipe);
        return out;
    }
};

}  // namespace zelmar::test_support
