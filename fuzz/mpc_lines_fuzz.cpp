// Lines of observations in the Minor Planet Center's 80-column layout, as the astrometry entry
// ("a" of Menu 3.4) and zelmar3 correct read them: each line is checked for the layout, and
// one that passes is taken into an astrometry record, written, read back and turned into the
// measured place. The first byte is the shift the entry's screen applies to every line
// (-8 to 7 characters); the rest are the lines.
#include <string>

#include "astrometry/astrometry_record.hpp"
#include "astrometry/path_correction.hpp"
#include "astrometry/source_line.hpp"
#include "fuzz_support.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int shift = static_cast<int>(data[0] % 16) - 8;
    const std::string_view text = fuzz::as_text(data + 1, size - 1);
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = end + 1;
        for (const std::string& candidate : {std::string(line), astrometry::shifted_line(line, shift)}) {
            if (!astrometry::layout_problem(candidate).empty()) continue;
            const astrometry::SourceValues values = astrometry::values_from_line(candidate, "500");
            for (const auto kind : {astrometry::AstrometryKind::asteroid, astrometry::AstrometryKind::star}) {
                const std::string bytes = astrometry::encode_astrometry(astrometry::record_from_values(values, "433"), kind);
                const astrometry::AstrometryRecord back = astrometry::decode_astrometry(bytes, kind);
                (void)astrometry::measured_place(back);
                (void)astrometry::astrometry_date_name(values.year, values.month, values.day);
            }
        }
    }
    return 0;
}
