// OCCELMNT through the review (Menu 3.4): the summary pass (F7) reads every record, puts the
// events through the criteria and the summary, writes the summary file and shows its screen.
#include "../tests/test_support/scripted_platform.hpp"
#include "fuzz_support.hpp"
#include "review/review_menu.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& tree = fuzz::fuzz_tree();
    tree.put("asteroid/occelmnt", fuzz::as_text(data, size));
    // The least magnitude drop and duration (0), then the pass; its screen waits for a key
    // that the used-up script never gives.
    const auto p = test_support::scripted_platform(tree.root(), "{F1}0{ENTER}0{ENTER}{F7}");
    std::string extension = "   ";
    try {
        review::review_menu(*p, extension, [](int) { return platform::TrapAnswer::skip; }, {});
    } catch (const platform::ScriptEnded&) {
    }
    return 0;
}
