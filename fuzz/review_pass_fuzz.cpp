// OCCELMNT through the review (Menu 3.4). The first byte picks the pass: even, the summary (F7)
// reads every record, puts the events through the criteria and the summary, writes the summary
// file and shows its screen; odd, the KXR conversion ("g") works out each asteroid event's
// ephemeris from the elements and rates of its lines 8 and 9. The rest is the file.
#include "../tests/test_support/scripted_platform.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "fuzz_support.hpp"
#include "review/review_menu.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& tree = fuzz::fuzz_tree();
    tree.put("asteroid/occelmnt", fuzz::as_text(data + 1, size - 1));
    // The conversion appends: each input starts without the last one's blocks.
    for (const char* kxr : {"kxrfile", "kxrfile."}) std::filesystem::remove(tree.root() / "asteroid" / kxr);
    // For the summary the least magnitude drop and duration (0) first. The pass's last screen
    // (or the menu after it) waits for a key that the used-up script never gives.
    const auto p = test_support::scripted_platform(tree.root(), data[0] % 2 == 0 ? "{F1}0{ENTER}0{ENTER}{F7}" : "g");
    ephemeris::TreeEphemeris eph(p->files);
    std::string extension = "   ";
    try {
        review::review_menu(*p, eph, extension, [](int) { return platform::TrapAnswer::skip; }, {});
    } catch (const platform::ScriptEnded&) {
    }
    return 0;
}
