// deltat.dat: the lookup of every year a search can ask for.
#include "fuzz_support.hpp"
#include "time/delta_t.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = zelmar::fuzz::as_text(data, size);
    for (float year : {1800.0f, 2000.0f, 2024.0f, 2050.0f, 3000.0f})
        (void)zelmar::time::lookup_delta_t(text, year);
    return 0;
}
