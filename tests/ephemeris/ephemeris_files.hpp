#pragma once
// Small ephemeris files a test makes for itself: coefficient files of a few terms, a Pluto
// file, and planetary tables whose planets move on simple circles.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ephemeris/little_endian.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/planet_table.hpp"
#include "time/angle_constants.hpp"

namespace zelmar::ephemeris::testing {

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string encode_term(const PlanetSeriesTerm& t) {
    std::string r(kPlanetSeriesTermBytes, '\0');
    r[0] = static_cast<char>('0' + t.coordinate);
    r[1] = static_cast<char>('0' + t.power);
    put_double_le(&r[2], t.amplitude);
    put_double_le(&r[10], t.phase);
    put_double_le(&r[18], t.frequency);
    return r;
}

inline std::string encode_terms(const std::vector<PlanetSeriesTerm>& terms) {
    std::string bytes;
    for (const auto& t : terms) bytes += encode_term(t);
    return bytes;
}

// A planet on a circle of radius planet AU in the ecliptic, one revolution per millennium
// times planet, plus a small Z term: three terms per coordinate.
inline std::vector<PlanetSeriesTerm> circle_series(int planet) {
    const double r = planet;
    const double nu = time::kTwoPi * (9 - planet);
    return {{1, 0, r, 0.3 * planet, nu}, {2, 0, r, 0.3 * planet - 1.5707963267948966, nu},
            {3, 0, 0.01 * r, 0.1, nu / 2}, {1, 1, 0.001, 0.2, 3.0}, {2, 1, 0.0005, 0.7, 5.0}};
}

// All eight coefficient files and pluto.dat (the 43 terms all 1, 1, 1 / 1000 ... for a
// plain, finite Pluto) in root's planets folder.
inline void write_all_series(const std::filesystem::path& root) {
    for (int planet = 1; planet <= 8; ++planet) {
        const std::string dos = planet_series_file(planet);
        write_bytes(root / "planets" / dos.substr(dos.rfind('\\') + 1), encode_terms(circle_series(planet)));
    }
    std::string pluto;
    for (int i = 0; i < 43; ++i)
        pluto += std::to_string(i % 3) + ", " + std::to_string(i % 2) + ", 1, 1000, -2000, 300, 400, 50000, 60000\r\n";
    write_bytes(root / "planets" / "pluto.dat", pluto);
}

// Places for a synthetic table: planet p on a circle of radius p AU in the equator plane,
// period 100 p days, with a little Z.
inline PlanetVectors circle_places(double jd) {
    PlanetVectors v{};
    for (int p = 1; p <= 9; ++p) {
        const double angle = time::kTwoPi * (jd - 2451545.0) / (100.0 * p) + p;
        v[p] = {p * std::cos(angle), p * std::sin(angle), 0.05 * p * std::sin(angle / 3)};
    }
    return v;
}

// A whole table of block built from circle_places, written straight to the file.
inline void write_circle_table(const std::filesystem::path& root, long block, long records = kPlanetTableRecords) {
    std::string bytes;
    for (long r = 0; r < records; ++r)
        bytes += encode_planet_table_record(circle_places(planet_table_start(block) + 10.0 * static_cast<double>(r)));
    write_bytes(root / "planets" / (std::to_string(block) + "0000.xyz"), bytes);
}

}  // namespace zelmar::ephemeris::testing
