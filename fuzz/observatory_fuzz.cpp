// observty.iau: each record decoded as the ephemeris and the review read it.
#include "catalogue/observatory.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    const auto& tree = fuzz::fuzz_tree();
    tree.put("asteroid/observty.iau", bytes);
    platform::Files files(tree.root());
    files.set_trap([](int) { return platform::TrapAnswer::skip; });
    for (int code : {0, 1, 500, 999}) (void)catalogue::read_observatory(files, code);
    (void)catalogue::decode_observatory(bytes);
    return 0;
}
