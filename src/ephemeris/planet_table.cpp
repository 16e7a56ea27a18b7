#include "ephemeris/planet_table.hpp"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ephemeris/angles.hpp"
#include "ephemeris/little_endian.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/pluto.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "platform/write_access.hpp"
#include "ui/number_text.hpp"

namespace zelmar::ephemeris {

namespace {

std::string table_fault(const std::vector<PlanetVectors>& records);

// Byte offset of each body in a record; the Earth alone is held in double precision.
constexpr int kOffset[10] = {0, 0, 12, 24, 48, 60, 72, 84, 96, 108};
constexpr int kEarth = 3;

// The decoded records of a table, read through the cache; null when the table is missing.
std::shared_ptr<const DecodedPlanetTable> load_table(TreeEphemeris& ephemeris, long block) {
    platform::Files& files = ephemeris.files();
    auto& cache = ephemeris.tables;
    if (auto held = cache.trusted(block, files.stamp_epoch())) return held;
    const unsigned long epoch = files.stamp_epoch();
    const std::string dos = planet_table_file(block);
    const auto stamp = files.stat(dos);
    if (!stamp) return nullptr;
    if (auto cached = cache.find(block, *stamp, epoch)) return cached;
    platform::RecordFile file;
    if (files.open_record_file(dos, kPlanetTableRecordBytes, file)) return nullptr;
    DecodedPlanetTable table;
    const long count = file.record_count();
    table.records.reserve(static_cast<size_t>(count));
    std::string bytes;
    for (long r = 1; r <= count; ++r) {
        if (file.read(r, bytes)) return nullptr;
        table.records.push_back(decode_planet_table_record(bytes));
    }
    table.fault = table_fault(table.records);
    return cache.store(block, *stamp, epoch, std::move(table));
}

std::string table_fault(const std::vector<PlanetVectors>& records) {
    if (records.size() < static_cast<size_t>(kPlanetTableRecords))
        return "holds " + std::to_string(records.size()) + " of its " + std::to_string(kPlanetTableRecords) + " records";
    static const char* const kBodies[10] = {"", "Mercury", "Venus", "the Earth", "Mars", "Jupiter",
                                            "Saturn", "Uranus", "Neptune", "Pluto"};
    for (size_t r = 0; r < records.size(); ++r)
        for (int body = 1; body <= 9; ++body) {
            const double d = norm(records[r][body]);
            if (!(d >= 0.1 && d <= 100)) {
                char distance[32];
                std::snprintf(distance, sizeof distance, "%g", std::isnan(d) ? std::fabs(d) : d);
                return "record " + std::to_string(r + 1) + " places " + kBodies[body] + " at " + distance + " AU";
            }
        }
    return {};
}

}  // namespace

std::string encode_planet_table_record(const PlanetVectors& positions) {
    std::string bytes(kPlanetTableRecordBytes, '\0');
    for (int body = 1; body <= 9; ++body)
        for (int c = 0; c < 3; ++c) {
            if (body == kEarth) put_double_le(&bytes[static_cast<size_t>(kOffset[body] + 8 * c)], positions[body][c]);
            else put_single_le(&bytes[static_cast<size_t>(kOffset[body] + 4 * c)], static_cast<float>(positions[body][c]));
        }
    return bytes;
}

PlanetVectors decode_planet_table_record(std::string_view bytes) {
    PlanetVectors positions{};
    std::string record(bytes.substr(0, kPlanetTableRecordBytes));
    record.resize(kPlanetTableRecordBytes, '\0');
    for (int body = 1; body <= 9; ++body)
        for (int c = 0; c < 3; ++c)
            positions[body][c] = body == kEarth ? get_double_le(&record[static_cast<size_t>(kOffset[body] + 8 * c)])
                                                : double{get_single_le(&record[static_cast<size_t>(kOffset[body] + 4 * c)])};
    return positions;
}

long planet_table_block(double jd) {
    const double block = std::floor(std::floor(jd) / 10000);
    // No table is named for a day before JD 0 or of more than seven digits (nor for a NaN).
    if (!(block >= 0 && block < 1000)) return -1;
    return static_cast<long>(block);
}

std::string planet_table_file(long block) { return "\\zelmar\\planets\\" + std::to_string(block) + "0000.xyz"; }

double planet_table_start(long block) { return static_cast<double>(block) * 10000 + 0.5; }

long planet_table_record(double jd) {
    if (planet_table_block(jd) < 0) return 0;
    const double days = std::nearbyint(jd - planet_table_start(planet_table_block(jd)));
    return static_cast<long>(days / 10) + 1;
}

platform::Failure planet_table_fault(TreeEphemeris& files, long block) {
    const auto table = load_table(files, block);
    if (!table || table->fault.empty()) return {};
    return platform::Failure::damaged(planet_table_file(block), table->fault);
}

platform::Failure read_planet_positions(TreeEphemeris& files, double jd, PlanetPositions& out) {
    const long block = planet_table_block(jd);
    // The table's name is made only for a failure: the integration reads a place at every step.
    auto failed = [block](int code) { return platform::Failure::file(code, block < 0 ? std::string() : planet_table_file(block)); };
    const auto table = load_table(files, block);
    if (!table) return failed(platform::err::kFileNotFound);
    // A damaged table gives no places at all: made-up ones would give made-up events. A
    // table cut short still gives the places it holds.
    if (!table->fault.empty() && table->records.size() >= static_cast<size_t>(kPlanetTableRecords))
        return failed(platform::err::kInputPastEnd);
    const long record = planet_table_record(jd);
    if (record < 1 || record > static_cast<long>(table->records.size())) return failed(platform::err::kInputPastEnd);
    out.position = table->records[static_cast<size_t>(record - 1)];
    for (int body = 1; body <= 9; ++body) out.distance[body] = norm(out.position[body]);
    return {};
}

platform::Failure planet_table_sources_fault(platform::Files& files) {
    for (int planet = 1; planet <= 8; ++planet)
        if (platform::Failure fault = planet_series_file_fault(files, planet)) return fault;
    return pluto_file_fault(files);
}

std::string write_planet_table(TreeEphemeris& ephemeris, long block, const TableBuildWatcher& watch) {
    platform::Files& files = ephemeris.files();
    const std::string dos = planet_table_file(block);
    const double start = planet_table_start(block);
    if (const platform::Failure fault = planet_table_sources_fault(files)) return fault.message();
    // A user who may only read the tree is told before any work (no trap is armed here: the
    // open would end the program).
    if (const int code = platform::write_access(files, dos).code(); code == platform::err::kPermissionDenied)
        return dos + " may not be written (error" + ui::decimal_text(static_cast<float>(code)) + ", " +
               platform::error_meaning(code) + "): the tables are written into \\zelmar\\planets\\, which this user may only read";
    // The series are read before the table is opened: a missing one then stops the build
    // before an empty table is made that the listing would count.
    for (int planet = 1; planet <= 8; ++planet) planet_series_terms(ephemeris, planet);
    compute_pluto_position(ephemeris, start - 2415020);
    platform::RecordFile file;
    // One the trap skipped was shown by it; nothing is written.
    if (files.open_record_file(dos, kPlanetTableRecordBytes, file)) return {};
    for (long h = 0; h < kPlanetTableRecords; ++h) {
        const double jd = ((start - 2415020) + 10 * static_cast<double>(h)) + 2415020;
        if (watch.date) watch.date(h + 1, jd);
        PlanetVectors positions{};
        for (int planet = 1; planet <= 8; ++planet) {
            positions[planet] = compute_planet_position(ephemeris, jd, planet, 0).equatorial_au;
            if (watch.body) watch.body(planet, positions[planet]);
        }
        const PlutoPosition pluto = compute_pluto_position(ephemeris, jd - 2415020);
        positions[kPluto] = ecliptic_to_equatorial(pluto.longitude_rad, pluto.latitude_rad, pluto.radius_au,
                                                   kJ2000ObliquityRad);
        if (watch.body) watch.body(kPluto, positions[kPluto]);
        if (platform::Failure failure = file.write(h + 1, encode_planet_table_record(positions))) {
            // A table with a record missing is no table: the trap has shown why, and the
            // listing finds it incomplete or damaged, never whole.
            file.close();
            ephemeris.tables.forget(block);
            return {};
        }
    }
    file.close();
    ephemeris.tables.forget(block);
    return {};
}

}  // namespace zelmar::ephemeris
