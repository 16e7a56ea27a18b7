// Step "tables": the planetary coordinate tables of blocks 244 to 246 (JD 2440000.5 to
// 2469990.5, 1968 to 2050), so that a search works at once on a fresh tree. They are
// computed by the program's own table builder, the code behind its F8 menu, from the series
// the "planets" step wrote. Other blocks on request: --tables 243,247.
#include <exception>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "data/builder.hpp"
#include "ephemeris/planet_series.hpp"
#include "ephemeris/planet_table.hpp"
#include "ephemeris/pluto.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "platform/files.hpp"
#include "platform/zelmar_root.hpp"

namespace zelmar::data {

namespace {

constexpr long kDefaultBlocks[] = {244, 245, 246};

// The blocks asked for: the default three, or the list given as "--tables".
std::set<long> requested_blocks(const BuildContext& ctx) {
    const auto it = ctx.inputs.find("tables");
    if (it == ctx.inputs.end()) return {std::begin(kDefaultBlocks), std::end(kDefaultBlocks)};
    std::set<long> blocks;
    std::stringstream list(it->second.string());
    for (std::string item; std::getline(list, item, ',');) {
        if (item.empty()) continue;
        size_t used = 0;
        long block = 0;
        try {
            block = std::stol(item, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != item.size() || block < 100 || block > 300)
            throw std::runtime_error("--tables: \"" + item + "\" is not a block from 100 to 300");
        blocks.insert(block);
    }
    return blocks;
}

std::filesystem::path tree_path(const BuildContext& ctx, const std::string& dos) {
    return platform::map_dos_path(ctx.root, dos).value();
}

// A table is complete when it holds all its records: the builder writes them in order.
bool complete(const std::filesystem::path& table) {
    std::error_code ec;
    return std::filesystem::file_size(table, ec) ==
           static_cast<std::uintmax_t>(ephemeris::kPlanetTableRecords * ephemeris::kPlanetTableRecordBytes);
}

// One table from the tree's files alone: the build draws nothing.
void build_table(const BuildContext& ctx, long block, const std::function<void()>& record_done) {
    platform::Files files(ctx.root);
    ephemeris::TreeEphemeris eph(files);
    ephemeris::TableBuildWatcher watch;
    watch.body = [&](int body, const ephemeris::Vec3&) {
        if (body == ephemeris::kPluto) record_done();
    };
    if (const std::string fault = ephemeris::write_planet_table(eph, block, watch); !fault.empty())
        throw std::runtime_error(fault);
}

StepReport build_tables(const BuildContext& ctx) {
    StepReport report;
    platform::Files files(ctx.root);
    for (int planet = 1; planet <= 9; ++planet) {
        const std::string dos = planet == 9 ? ephemeris::kPlutoFile : ephemeris::planet_series_file(planet);
        if (!std::filesystem::exists(tree_path(ctx, dos)))
            throw std::runtime_error("missing " + tree_path(ctx, dos).string() +
                                     ": the tables are computed from the series of the \"planets\" step");
        // Checked before any table is removed or begun: a table from a damaged file would
        // hold made-up places.
        if (const platform::Failure fault =
                planet == 9 ? ephemeris::pluto_file_fault(files) : ephemeris::planet_series_file_fault(files, planet))
            throw std::runtime_error(fault.message(tree_path(ctx, fault.dos_path()).string()) +
                                     " (the tables are computed from it: zelmar3-data --only planets --force writes it anew)");
    }
    std::vector<long> to_build;
    for (long block : requested_blocks(ctx)) {
        const std::filesystem::path table = tree_path(ctx, ephemeris::planet_table_file(block));
        if (!ctx.force && complete(table)) {
            report.lines.push_back("planets/" + table.filename().string() + ": kept");
            continue;
        }
        // Written record by record: start from nothing, so a broken-off run is seen as such.
        std::filesystem::remove(table);
        to_build.push_back(block);
    }

    // The blocks are independent: one thread each.
    Progress progress(ctx, "planetary tables", static_cast<long>(to_build.size()) * ephemeris::kPlanetTableRecords);
    std::mutex mutex;
    long done = 0;
    std::vector<std::exception_ptr> failures(to_build.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < to_build.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                build_table(ctx, to_build[i], [&] {
                    const std::lock_guard lock(mutex);
                    progress.advance(++done);
                });
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    for (std::thread& t : threads) t.join();
    progress.finish();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);

    for (long block : to_build) {
        const std::filesystem::path table = tree_path(ctx, ephemeris::planet_table_file(block));
        if (!complete(table)) throw std::runtime_error(table.string() + " was not written in full");
        report.lines.push_back("planets/" + table.filename().string() + ": JD " +
                               std::to_string(block) + "0000.5 to " + std::to_string(block) +
                               "9990.5, 1000 records, from the planets' series");
    }
    return report;
}

}  // namespace

ZELMAR_DATA_STEP("tables", 50, build_tables);

}  // namespace zelmar::data
