// The builder's readers that take a file: VSOP87 series text, stellarium's star catalogues,
// PN2 map files, the orbit files of --mpcorb (plain or gzip). The first byte picks the reader.
#include "data/orbit_file.hpp"
#include "data/pn2_reader.hpp"
#include "data/stellarium_stars.hpp"
#include "data/vsop87_series.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes = fuzz::as_text(data + 1, size - 1);
    const auto path = fuzz::fuzz_tree().put("source.bin", bytes);
    try {
        switch (data[0] % 4) {
            case 0: (void)data::read_vsop_terms(path); break;
            case 1: (void)data::read_stellarium_catalogue(path, data[0] / 4 % 4); break;
            case 2: (void)data::decode_pn2(bytes); break;
            case 3: (void)data::read_orbit_file(path); break;
        }
    } catch (const std::exception&) {
        // A source the builder cannot read is refused with a message: that is its answer.
    }
    return 0;
}
