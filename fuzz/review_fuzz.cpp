// The review's readers of the tree: defaults.dat (lines 15 to 19, the criteria), the world map
// (qorvin\world.inx and world.dat, each point range the plot draws) and qorvin\cities.big.
// The first byte picks the reader.
#include "fuzz_support.hpp"
#include "review/defaults_file.hpp"
#include "review/world_map_file.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes = fuzz::as_text(data + 1, size - 1);
    const auto& tree = fuzz::fuzz_tree();
    platform::Files files(tree.root());
    files.set_trap([](int) { return platform::TrapAnswer::skip; });
    switch (data[0] % 3) {
        case 0:
            tree.put("defaults.dat", bytes);
            (void)review::starting_criteria(files);
            break;
        case 1: {
            // The index first (its own length in the next two bytes), the points after it.
            const std::size_t split = bytes.size() < 2 ? 0 : std::min<std::size_t>(bytes.size() - 2, (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]));
            const std::string_view rest = bytes.substr(std::min<std::size_t>(bytes.size(), 2));
            tree.put("qorvin/world.inx", rest.substr(0, split));
            tree.put("qorvin/world.dat", rest.substr(std::min(split, rest.size())));
            const review::WorldMap map = review::read_world_map(files);
            for (std::size_t k = 0; k < map.index.size(); ++k) {
                const review::PlottedRange range = review::plotted_range(map.index[k], static_cast<int>(k + 1));
                if (range.last - range.first > 10000) continue;  // the plot walks them one by one
                for (long j = range.first; j <= range.last; ++j) (void)map.point(j);
            }
            break;
        }
        case 2:
            tree.put("qorvin/cities.big", bytes);
            (void)review::read_cities(files);
            break;
    }
    return 0;
}
