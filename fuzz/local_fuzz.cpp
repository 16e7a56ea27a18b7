// What happens at a site, from outside input. The first byte picks: even, a station file (and
// the same text as one --site value) is read, and every station it gives must be a place on
// the Earth; odd, OCCELMNT records are loaded as the review loads them and the circumstances
// worked out at three sites (a place given by the rest of the bytes' first record), then made
// into the CSV, JSON and calendar rows.
#include <cmath>

#include "fuzz_support.hpp"
#include "local/local_calendar.hpp"
#include "local/local_circumstances.hpp"
#include "local/local_report.hpp"
#include "local/site.hpp"
#include "events/occelmnt.hpp"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text = fuzz::as_text(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        std::string error;
        if (const auto sites = local::parse_sites_file(text, error))
            for (const local::Site& s : *sites)
                if (local::site_fault(s) || s.name.empty()) __builtin_trap();
        if (const auto site = local::parse_site(text, error); site && local::site_fault(*site)) __builtin_trap();
        return 0;
    }
    events::OccelmntReader reader{platform::TextInput(std::string(text))};
    events::EventRecord record;
    std::vector<local::LocalRow> rows;
    for (int n = 0; n < 4 && reader.next(record) == events::OccelmntReader::Result::event; ++n) {
        const events::EventView e = events::load_event_view(reader.lines(), record, events::ReviewValues{});
        for (const local::Site& site : {local::Site{"", 0, 0, 0}, local::Site{"Madrid", -3.7, 40.42, 650},
                                        local::Site{"", 350, -89.9, 9000}}) {
            local::LocalRow row;
            row.site = site;
            row.event = e;
            row.at_site = local::local_circumstances(e, site, 0.01f, 0.02f);
            if (row.at_site.probability && !(*row.at_site.probability >= 0 && *row.at_site.probability <= 1.0000001))
                __builtin_trap();
            row.object = local::object_label(e);
            row.star = e.star_name;
            rows.push_back(row);
            (void)local::local_csv_row(row);
        }
    }
    (void)local::local_json(rows);
    (void)local::calendar_text(rows, 1800000000);
    return 0;
}
