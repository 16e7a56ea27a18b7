// The "cities" step: \zelmar\qorvin\cities.big from the city database of kstars-data.
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/builder.hpp"
#include "data/city_places.hpp"
#include "platform/zelmar_root.hpp"

namespace zelmar::data {
namespace {

const char* const kCityDatabase = "/usr/share/kstars/citydb.sqlite";

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinishStatement {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};

// A NULL column gives an empty text, which parse_place_angle refuses, so a city without
// coordinates is counted as refused and does not stop the step.
std::string column_text(sqlite3_stmt* st, int column) {
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

StepReport build_cities(const BuildContext& ctx) {
    const auto out_path = platform::map_dos_path(ctx.root, "\\zelmar\\qorvin\\cities.big");
    StepReport report;
    if (!ctx.force && std::filesystem::exists(*out_path)) {
        report.lines.push_back("kept " + out_path->string());
        return report;
    }
    const auto given = ctx.inputs.find("citydb");
    const std::filesystem::path db_path = given != ctx.inputs.end() ? given->second : kCityDatabase;
    if (!std::filesystem::exists(db_path)) throw MissingSource(db_path, "kstars-data");

    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(db_path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Takes ownership before the result is checked, because SQLite usually hands back a handle
    // even when opening fails, and that handle must be closed too.
    std::unique_ptr<sqlite3, CloseDatabase> db(raw);
    if (opened != SQLITE_OK)
        throw std::runtime_error("cannot open " + db_path.string() + ": " + sqlite3_errstr(opened));
    sqlite3_stmt* raw_st = nullptr;
    // Ordering by id keeps the lines in the same order each time the file is built from the same
    // database.
    if (sqlite3_prepare_v2(db.get(), "SELECT Name, Latitude, Longitude FROM city ORDER BY id", -1, &raw_st,
                           nullptr) != SQLITE_OK)
        throw std::runtime_error(db_path.string() + ": " + sqlite3_errmsg(db.get()));
    // Declared after db and so destroyed before it: sqlite3_close refuses to close a connection
    // that still has an unfinalized statement.
    std::unique_ptr<sqlite3_stmt, FinishStatement> st(raw_st);

    std::string text;
    long written = 0, refused = 0;
    int step;
    while ((step = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto lat = parse_place_angle(column_text(st.get(), 1));
        const auto lon = parse_place_angle(column_text(st.get(), 2));
        // Longitudes up to 360 pass, so both the -180 to 180 and the 0 to 360 way of counting are
        // accepted; the value is written as it was read.
        if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 360) {
            ++refused;
            continue;
        }
        text += city_line(*lon, *lat, cp437_city_name(column_text(st.get(), 0)));
        ++written;
    }
    // The loop ends on any result other than a row. Only SQLITE_DONE means the table was read to
    // its end; after an error the cities gathered so far must not replace a complete file.
    if (step != SQLITE_DONE) throw std::runtime_error(db_path.string() + ": " + sqlite3_errmsg(db.get()));
    // The plot reads the file to its end and expects at least one city in it.
    if (written == 0) throw std::runtime_error(db_path.string() + " gave no city");
    write_file_atomically(*out_path, text);
    report.lines.push_back("qorvin/cities.big: " + std::to_string(written) + " cities from " +
                           db_path.filename().string() +
                           (refused ? " (" + std::to_string(refused) + " without a readable place left out)" : ""));
    return report;
}

}  // namespace
}  // namespace zelmar::data

ZELMAR_DATA_STEP("cities", 41, zelmar::data::build_cities);
