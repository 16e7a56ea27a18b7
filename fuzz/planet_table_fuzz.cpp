// A planetary coordinate table (2450000.xyz): every 120-byte record decoded, and the places
// the integration reads from the table in the tree.
#include "ephemeris/planet_table.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    for (std::size_t at = 0; at + ephemeris::kPlanetTableRecordBytes <= bytes.size(); at += ephemeris::kPlanetTableRecordBytes)
        (void)ephemeris::decode_planet_table_record(bytes.substr(at, ephemeris::kPlanetTableRecordBytes));
    const auto& tree = fuzz::fuzz_tree();
    tree.put("planets/2450000.xyz", bytes);
    platform::Files files(tree.root());
    files.set_trap([](int) { return platform::TrapAnswer::skip; });
    ephemeris::TreeEphemeris eph(files);
    ephemeris::PlanetPositions out;
    for (double jd : {2450000.5, 2451545.0, 2459990.5}) (void)ephemeris::read_planet_positions(eph, jd, out);
    return 0;
}
