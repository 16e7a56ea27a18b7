/*
 * Checks how cities from an SQLite table become lines of "longitude,latitude,name" for the
 * program. Angles written as text are parsed to signed degrees, names are turned into code page
 * 437 without commas or quotes, and city_line joins them. The last test runs the builder's step on
 * a small database it makes itself, and covers an unreadable row, an existing output file and a
 * missing source.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "data/builder.hpp"
#include "data/city_places.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::data {
namespace {

// The sign belongs to the whole angle, not to the degrees alone: "-0" degrees 10' must stay
// negative although -0 equals 0 as a number. A letter S or W does the same as a minus sign.
TEST(CityPlaces, ReadsAnglesAsTheCityDatabaseWritesThem) {
    const struct { const char* text; double degrees; } cases[] = {
        {" 51\xC2\xB0 39' 00\"", 51.65},
        {"-121\xC2\xB0 17' 00\"", -(121 + 17 / 60.0)},
        {"-0\xC2\xB0 10' 01\"", -(10 / 60.0 + 1 / 3600.0)},   // west of Greenwich with 0 degrees
        {"47.8339", 47.8339},
        {"129\xC2\xB0 8' 55\" ", 129 + 8 / 60.0 + 55 / 3600.0},
        {"42\xC2\xB0 42' 8\"", 42 + 42 / 60.0 + 8 / 3600.0},
        {"33\xC2\xB0 52' S", -(33 + 52 / 60.0)},
        {"W 0\xC2\xB0 10'", -(10 / 60.0)},
        {"12\xB0 30' 15\" N", 12 + 30 / 60.0 + 15 / 3600.0},   // a Latin-1 degree sign
        {"+5\xC2\xB0 30'", 5.5},
        {"7", 7},
    };
    for (const auto& c : cases) {
        const auto v = parse_place_angle(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_NEAR(*v, c.degrees, 1e-12) << c.text;
    }
    // Refused are minutes of 60 or more, a sign on the minutes, a doubled sign, an unknown letter,
    // a minus together with S, and a number left over at the end. An empty result lets the caller
    // tell a bad angle from 0 degrees.
    for (const char* bad : {"", "  ", "abc", "12\xC2\xB0 75'", "12\xC2\xB0 -5'", "--3", "12\xC2\xB0 30' 15\" X",
                            "-12\xC2\xB0 S", "12\xC2\xB0 30' 15\" 4"})
        EXPECT_FALSE(parse_place_angle(bad)) << bad;
}

TEST(CityPlaces, NamesInCodePage437WithoutFieldSeparators) {
    const struct { const char* utf8; const char* cp437; } cases[] = {
        {"Aachen", "Aachen"},
        {"Alcal\xC3\xA1 de Henares", "Alcal\xA0 de Henares"},
        {"Z\xC3\xBCrich", "Z\x81rich"},
        {"\xC5\xA0iauliai", "Siauliai"},
        {"S\xC3\xA3o Paulo", "Sao Paulo"},
        {"Hospit. de Llobregat, L'", "Hospit. de Llobregat  L'"},
        {"\"Big\" Town", " Big  Town"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "??"},
        {"Caf\xE9", "Caf\x82"},   // a stray Latin-1 byte is taken as that letter
    };
    // A letter that code page 437 lacks falls back to its base letter, as S for the one with a
    // caron, and becomes "?" where there is none. Commas and quotes turn into blanks because they
    // would split the line into wrong fields.
    for (const auto& c : cases) EXPECT_EQ(cp437_city_name(c.utf8), c.cp437) << c.utf8;
}

TEST(CityPlaces, OneLinePerCityLongitudeFirst) {
    // Four decimals are written, rounded: -0.116667 becomes -0.1167.
    EXPECT_EQ(city_line(-0.116667, 51.5, "London"), "-0.1167,51.5000,London\r\n");
    EXPECT_EQ(city_line(170.146111, -43.983889, "Mount John"), "170.1461,-43.9839,Mount John\r\n");
}

const DataStep& step_named(const std::string& name) {
    for (const auto& step : registered_steps())
        if (step.name == name) return step;
    // A step that is not registered under this name ends the test with an error that says which
    // one.
    throw std::runtime_error("no step " + name);
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A city database of the same table as kstars-data's, with a few rows.
void make_city_database(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    // ASSERT needs a function returning void, and a failure leaves this helper only, not the test
    // that called it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The rows are inserted with id 2 before id 1, and the third has a latitude that is no angle.
    // Quotes inside the SQL strings are doubled, so '' stands for one minute sign.
    const char* sql =
        "CREATE TABLE city (id INTEGER PRIMARY KEY, Name TEXT, Province TEXT, Country TEXT,"
        " Latitude TEXT, Longitude TEXT, TZ REAL, TZRule TEXT, Elevation REAL);"
        "INSERT INTO city VALUES (2, 'Quito', '', 'Ecuador', '-0\xC2\xB0 07'' 58\"', '-78\xC2\xB0 28'' 58\"', -5, '--', 2843);"
        "INSERT INTO city VALUES (1, 'Hospit. de Llobregat, L''', '', 'Spain', ' 41\xC2\xB0 21'' 39\"', ' 2\xC2\xB0 06'' 00\"', 1, 'EU', 0);"
        "INSERT INTO city VALUES (3, 'Nowhere', '', '', 'unknown', ' 2\xC2\xB0 06'' 00\"', 1, 'EU', 0);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(CitiesStep, WritesEveryReadableCityAndKeepsAnExistingFile) {
    test_support::TempDir dir;
    make_city_database(dir.path() / "citydb.sqlite");
    BuildContext ctx;
    ctx.root = dir.path() / "zelmar";
    ctx.inputs["citydb"] = dir.path() / "citydb.sqlite";
    const auto report = step_named("cities").run(ctx);
    ASSERT_FALSE(report.lines.empty());
    // Two of the three rows count, as "Nowhere" is skipped without stopping the step.
    EXPECT_NE(report.lines[0].find("2 cities"), std::string::npos) << report.lines[0];
    const auto out = ctx.root / "qorvin" / "cities.big";
    // The city with id 1 comes first although it was inserted second. Its latitude 41 degrees 21'
    // 39" is 41 + 21/60 + 39/3600 = 41.3608.
    EXPECT_EQ(read_all(out), "2.1000,41.3608,Hospit. de Llobregat  L'\r\n-78.4828,-0.1328,Quito\r\n");

    // Stands for a file the user has edited: a plain run must leave it alone, and only force may
    // replace it.
    std::ofstream(out, std::ios::binary) << "0,0,Mine\r\n";
    step_named("cities").run(ctx);
    EXPECT_EQ(read_all(out), "0,0,Mine\r\n");
    ctx.force = true;
    step_named("cities").run(ctx);
    EXPECT_NE(read_all(out), "0,0,Mine\r\n");

    // Force is still on, so the existing output gives the step no reason to finish before it looks
    // for its source.
    ctx.inputs["citydb"] = dir.path() / "absent.sqlite";
    EXPECT_THROW(step_named("cities").run(ctx), MissingSource);
}

}  // namespace
}  // namespace zelmar::data
