// special.dat, the one-off star: read as the searches and the menu read it.
#include "catalogue/one_off_star.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& tree = fuzz::fuzz_tree();
    tree.put("starcats/special.dat", fuzz::as_text(data, size));
    platform::Files files(tree.root());
    files.set_trap([](int) { return platform::TrapAnswer::skip; });
    const catalogue::OneOffStar star = catalogue::read_one_off_star(files);
    (void)catalogue::one_off_star_name(files);
    (void)catalogue::one_off_form(star.bytes);
    return 0;
}
