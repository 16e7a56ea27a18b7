// The builder's readers of the Debian sources that take text: the MPC's orbit JSON, kstars'
// asteroids.dat, MPCORB lines, the observatory list, kstars' stars.dat lines, the cities'
// angles and names. The first byte picks the reader.
#include <sstream>

#include "data/city_places.hpp"
#include "data/kstars_asteroids.hpp"
#include "data/kstars_stars.hpp"
#include "data/mpcorb.hpp"
#include "data/observatories.hpp"
#include "data/orbit_file.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text = fuzz::as_text(data + 1, size - 1);
    try {
        switch (data[0] % 6) {
            case 0: {
                std::istringstream in{std::string(text)};
                (void)data::read_mpc_json(in);
                break;
            }
            case 1: (void)data::read_kstars_asteroids(text); break;
            case 2: {
                std::istringstream in{std::string(text)};
                (void)data::read_mpcorb(in);
                break;
            }
            case 3: (void)data::parse_observatory_line(text); break;
            case 4: (void)data::parse_kstars_star(text); break;
            case 5:
                (void)data::parse_place_angle(text);
                (void)data::cp437_city_name(text);
                break;
        }
    } catch (const std::exception&) {
        // A source the builder cannot read is refused with a message: that is its answer.
    }
    return 0;
}
