// pluto.dat, the periodic terms of Pluto (text).
#include "ephemeris/pluto.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto terms = ephemeris::parse_pluto_terms(fuzz::as_text(data, size));
    for (double days : {0.0, 36525.0, 40000.0}) (void)ephemeris::pluto_position(terms, days);
    return 0;
}
