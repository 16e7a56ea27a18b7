// A PPM zone: the first bytes of the input are its index (361 lines of 8 bytes), the rest
// its data file; the index, the header and every run the index points to are read, then the
// zone as the searches take it through their cache (the index and data checks, the windows).
#include "catalogue/zone_cache.hpp"
#include "catalogue/zone_files.hpp"
#include "fuzz_support.hpp"
#include "platform/files.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    const std::size_t index_bytes = std::min<std::size_t>(bytes.size(), catalogue::kZoneIndexLines * catalogue::kZoneIndexLineBytes);
    const auto& tree = fuzz::fuzz_tree();
    tree.put("starcats/ppm10.inx", bytes.substr(0, index_bytes));
    tree.put("starcats/ppm10.dat", bytes.substr(index_bytes));
    platform::Files files(tree.root());
    files.set_trap([](int) { return platform::TrapAnswer::skip; });
    const std::string zone = "\\zelmar\\starcats\\ppm10";
    const catalogue::ZoneIndex index = catalogue::load_zone_index(files, zone);
    const long n0 = catalogue::read_zone_header(files, zone);
    const std::string zone_data = catalogue::read_zone_data(files, zone);
    for (int k = 1; k < catalogue::kZoneIndexLines; ++k) {
        const long first = index.line(k), last = index.line(k + 1);
        if (last - first > 4096) continue;  // the searches read one degree at a time
        (void)catalogue::decode_star_run(zone_data, first, last, n0);
    }
    (void)catalogue::zone_data_fault(zone_data, index);
    catalogue::ZoneCache cache(files, catalogue::ZoneCache::Use::shared_read_only);
    catalogue::ZoneCache view(cache);
    try {
        catalogue::require_sound_index(view.index(zone), zone);
        (void)view.header(zone);
        for (int k = 1; k < catalogue::kZoneIndexLines; k += 15) {
            const catalogue::StarWindow stars = view.star_window(zone, view.index_line(zone, k), view.index_line(zone, k + 1));
            for (long j = 0; j < stars.size(); ++j) (void)catalogue::decode_star_position(stars.bytes(j));
        }
    } catch (const platform::FatalError&) {
        // A damaged zone stops a search: nothing further is read.
    }
    return 0;
}
