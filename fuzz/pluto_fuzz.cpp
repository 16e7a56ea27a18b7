// pluto.dat, the periodic terms of Pluto (text): checked as a table build checks it, then read
// and summed.
#include <cmath>

#include "ephemeris/pluto.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const bool sound = ephemeris::pluto_terms_fault(text).ok();
    const auto terms = ephemeris::parse_pluto_terms(text);
    if (sound && terms.size() != static_cast<size_t>(ephemeris::kPlutoTermCount)) __builtin_trap();  // sound means whole
    for (double days : {0.0, 36525.0, 40000.0}) {
        const ephemeris::PlutoPosition at = ephemeris::pluto_position(terms, days);
        // What the check promises of the terms it passes: a place within 30 AU of the mean distance.
        if (sound && !(std::fabs(at.radius_au - 40.7247248) <= 30.001)) __builtin_trap();
    }
    return 0;
}
