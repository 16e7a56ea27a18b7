#pragma once
// The spherical planetary series as kstars-data ships them: heliocentric ecliptic
// longitude L, latitude B (radians) and radius R (AU), ecliptic and equinox of J2000.0,
// one file per variable and power of T, "<planet>.<L|B|R><k>.vsop", one term "A B C" a line.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace zelmar::data {

// The directory kstars-data installs its series in.
inline const std::filesystem::path kKstarsDataDir = "/usr/share/kstars";

// A cos(B + C T): A in radians or AU, B in radians, C in radians per Julian millennium.
struct VsopTerm {
    double a;
    double b;
    double c;
};

// The series of one variable, by power of T: value = sum over k of T^k * sum of terms[k].
using VsopVariable = std::vector<std::vector<VsopTerm>>;

struct VsopPlanet {
    std::string name;  // lower case, as in the file names: "mercury" ... "neptune"
    VsopVariable l, b, r;
};

// The eight planets in the system's numbering (1 Mercury ... 8 Neptune), and how many powers
// of T each variable has in the complete series. The package adds a few shorter series of
// another make beside them (Uranus L5 and B4, Neptune L4, L5, B4 and B5); leaving those
// powers out of the table is what drops them.
struct VsopPlanetFiles {
    const char* name;
    int l_powers, b_powers, r_powers;
};
inline constexpr std::array<VsopPlanetFiles, 8> kVsopPlanets = {{
    {"mercury", 6, 6, 6},
    {"venus", 6, 6, 6},
    {"earth", 6, 6, 6},
    {"mars", 6, 6, 6},
    {"jupiter", 6, 6, 6},
    {"saturn", 6, 6, 6},
    {"uranus", 5, 4, 5},
    {"neptune", 4, 4, 5},
}};

// The files one planet's series are read from, in the order L0.., B0.., R0...
std::vector<std::filesystem::path> vsop_file_paths(const std::filesystem::path& dir, const VsopPlanetFiles& planet);

// Reads one file of terms. Blank lines are skipped and the last line needs no line end; a
// line that is not three numbers is an error naming the file and line.
std::vector<VsopTerm> read_vsop_terms(const std::filesystem::path& path);

// Reads all series of a planet from dir (throws when a file cannot be opened).
VsopPlanet read_vsop_planet(const std::filesystem::path& dir, const VsopPlanetFiles& planet);

// Direct evaluation of the spherical series at t Julian millennia from J2000.0.
double evaluate_vsop_variable(const VsopVariable& variable, double t);

// Heliocentric rectangular X, Y, Z (AU, ecliptic J2000) from the spherical series:
// X = R cos B cos L, Y = R cos B sin L, Z = R sin B.
std::array<double, 3> vsop_rectangular_position(const VsopPlanet& planet, double t);

}  // namespace zelmar::data
