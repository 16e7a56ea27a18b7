// special.dat, the one-off star: read as the searches and the menu read it, checked as they
// check it, then shown in the editor (key "e") and taken through every field unchanged.
#include "../tests/test_support/scripted_platform.hpp"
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
    (void)catalogue::one_off_star_fault(files);
    (void)catalogue::one_off_form(star.bytes);
    // Enter through the ten fields and answer "y": the editor's form of any record.
    const auto p = test_support::scripted_platform(tree.root(), "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}y");
    p->files.set_trap([](int) { return platform::TrapAnswer::skip; });
    try {
        catalogue::edit_one_off_star(*p);
    } catch (const platform::ScriptEnded&) {
        // A field that asks again once the keys are used up.
    }
    return 0;
}
