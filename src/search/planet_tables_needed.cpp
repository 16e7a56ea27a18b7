#include "search/planet_tables_needed.hpp"

#include <algorithm>
#include <set>

#include "elements/asteroid_record.hpp"
#include "ephemeris/integration_driver.hpp"
#include "ephemeris/planet_table.hpp"
#include "search/search_jobs.hpp"
#include "time/calendar.hpp"

namespace zelmar::search {

namespace {

// The tables the integration of one asteroid reads: from its epoch to 10 days before the
// period and on to 20 days past its end, each with the seven-point start (30 days either
// side) and the Earth 10 days either side of every step.
void add_table_blocks(double epoch_jd, const SearchRun& run, std::set<long>& blocks) {
    // Tables are named by their first day's seven digits (2450000.xyz): none lies outside
    // JD 0 to 9999999, and an epoch out there adds no more blocks than that.
    constexpr double kFirstTableDay = 0, kLastTableDay = 9999999;
    const double lo = std::max(std::min(epoch_jd, run.start_jd - 10) - 40, kFirstTableDay);
    const double hi = std::min(std::max(epoch_jd, run.end_jd + 20) + 40, kLastTableDay);
    if (!(lo <= hi)) return;
    for (long block = ephemeris::planet_table_block(lo); block <= ephemeris::planet_table_block(hi); ++block)
        blocks.insert(block);
}

bool table_complete(const platform::Files& files, long block) {
    const auto entry = files.stat(ephemeris::planet_table_file(block));
    return entry && entry->size >= static_cast<std::uintmax_t>(ephemeris::kPlanetTableRecords) *
                                       static_cast<std::uintmax_t>(ephemeris::kPlanetTableRecordBytes);
}

// A date text of calendar_date without the blanks around it.
std::string date_text(double jd) {
    std::string text = time::calendar_date(jd).text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

std::optional<MissingTable> missing_planet_table(ephemeris::TreeEphemeris& eph, const SearchRun& run) {
    platform::Files& files = eph.files();
    std::set<long> blocks;
    for_each_qualifying_record(files, run, [&](long, const elements::AsteroidRecord& r) {
        if (elements::field_value(r.equinox) != 2000 || !(elements::field_value(r.eccentricity) < 0.9)) return;
        // Nor do those that describe no orbit: the run names them and goes on.
        if (ephemeris::orbit_fault(r)) return;
        add_table_blocks(time::julian_day(static_cast<float>(elements::field_value(r.epoch_year)),
                                          static_cast<float>(elements::field_value(r.epoch_month)),
                                          static_cast<float>(elements::field_value(r.epoch_day))),
                         run, blocks);
    });
    for (long block : blocks) {
        platform::Failure fault;
        if (table_complete(files, block) && (fault = ephemeris::planet_table_fault(eph, block)).ok()) continue;
        MissingTable missing;
        missing.fault = fault.detail();
        missing.block = block;
        missing.file = ephemeris::planet_table_file(block);
        missing.present = files.exists(missing.file);
        const double start = ephemeris::planet_table_start(block);
        missing.period = date_text(start) + " to " + date_text(start + 10 * (ephemeris::kPlanetTableRecords - 1));
        return missing;
    }
    return std::nullopt;
}

}  // namespace zelmar::search
