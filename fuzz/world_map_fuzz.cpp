// qorvin\world.inx and world.dat: the index and the points of the map.
#include "data/world_map_files.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    (void)data::decode_world_index(bytes);
    (void)data::decode_world_points(bytes);
    return 0;
}
