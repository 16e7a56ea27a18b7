// A planet's coefficient file (mercury.dat ... neptune.dat): checked, decoded and, when sound,
// summed as the searches sum it.
#include "ephemeris/planet_series.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    const bool sound = ephemeris::planet_series_fault(bytes).ok();
    const auto terms = ephemeris::decode_planet_series(bytes);
    if (sound)
        for (double jd : {2451545.0, 2460000.5})
            (void)ephemeris::planet_position_from_ecliptic(ephemeris::sum_planet_series(terms, jd, 0));
    return 0;
}
