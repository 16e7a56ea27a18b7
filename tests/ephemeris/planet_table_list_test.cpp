/*
 * Checks how the planet tables of a tree are found, judged and summed up as a span of dates. Each
 * test fills a temporary tree with table files, some complete and some cut or misnamed. It then
 * asks list_planet_tables for the span, planet_table_fault for the state of one block, or
 * directory_listing for a listing in the DOS style.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "ephemeris/planet_table.hpp"
#include "ephemeris/planet_table_list.hpp"
#include "ephemeris/tree_ephemeris.hpp"
#include "ephemeris_files.hpp"
#include "test_support/temp_dir.hpp"
#include "time/calendar.hpp"

namespace zelmar::ephemeris {
namespace {

class PlanetTableListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root.path() / "planets");
        std::filesystem::create_directories(root.path() / "asteroid");
    }
    // Writes a single 120-byte record of zeros, which is enough where only the name, size or stamp
    // counts.
    void table(const std::string& name) { testing::write_bytes(root.path() / "planets" / name, std::string(120, '\0')); }
    void full_table(const std::string& name) {
        // The first three digits of the name are the block: 2450000.xyz gives 245, whose records
        // start at JD 2450000.5 and follow every 10 days. A name without leading digits gives 0.
        const long block = std::atol(name.substr(0, 3).c_str());
        std::string bytes;
        for (long r = 0; r < kPlanetTableRecords; ++r)
            bytes += encode_planet_table_record(testing::circle_places(planet_table_start(block) + 10.0 * static_cast<double>(r)));
        testing::write_bytes(root.path() / "planets" / name, bytes);
    }
    test_support::TempDir root;
    platform::Files files{root.path()};
    TreeEphemeris eph{files};
};

TEST_F(PlanetTableListTest, SpanRunsFrom20DaysInToThe20DaysBeforeTheLastRecord) {
    // The last record of block 245 is at 2450000.5 + 999 * 10 = 2459990.5; 20 days off each end
    // leave 2450020.5 to 2459970.5.
    const struct { std::vector<std::string> tables; double first, last; } cases[] = {
        {{"2450000.xyz"}, 2450020.5, 2459970.5},
        {{"2440000.xyz", "2450000.xyz"}, 2440020.5, 2459970.5},
        {{"2460000.XYZ", "2440000.xyz"}, 2440020.5, 2469970.5},  // any case; gaps are not looked for
        {{"2450000.xyz", "readme.txt", "2450000.bak", "abc.xyz"}, 2450020.5, 2459970.5},
    };
    for (const auto& c : cases) {
        for (const auto& e : std::filesystem::directory_iterator(root.path() / "planets")) std::filesystem::remove(e);
        // Even readme.txt, 2450000.bak and abc.xyz are filled with all the records of a table, so
        // their names alone must keep them out of the span.
        for (const auto& t : c.tables) full_table(t);
        const PlanetTableSpan span = list_planet_tables(eph);
        EXPECT_EQ(span.first, time::calendar_date(c.first).text) << c.tables[0];
        EXPECT_EQ(span.last, time::calendar_date(c.last).text) << c.tables[0];
        EXPECT_FALSE(std::filesystem::exists(root.path() / "asteroid" / "xyz.dir"));
    }
}

TEST_F(PlanetTableListTest, ACutOrDamagedTableIsLeftOutOfTheSpan) {
    full_table("2440000.xyz");
    full_table("2450000.xyz");
    table("2460000.xyz");  // one record of zeros: the Sun's place for every planet
    const PlanetTableSpan span = list_planet_tables(eph);
    EXPECT_EQ(span.first, time::calendar_date(2440020.5).text);
    EXPECT_EQ(span.last, time::calendar_date(2459970.5).text);
    const platform::Failure cut = planet_table_fault(eph, 246);
    EXPECT_EQ(cut.kind(), platform::FailureKind::damaged);
    EXPECT_EQ(cut.message(), "\\zelmar\\planets\\2460000.xyz is damaged: holds 1 of its 1000 records");
    // The length is right for 1000 records of 120 bytes, so the damage can only be told from the
    // contents. A fixed formula makes the bytes the same on each run.
    std::string random(120000, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
    testing::write_bytes(root.path() / "planets" / "2450000.xyz", random);
    const platform::Failure random_table = planet_table_fault(eph, 245);
    EXPECT_EQ(random_table.detail().find("record 1 places"), 0u) << random_table.detail();
    EXPECT_TRUE(planet_table_fault(eph, 244).ok());
    EXPECT_TRUE(planet_table_fault(eph, 247).ok());  // missing is not damaged
}

TEST_F(PlanetTableListTest, TheListingIsThisProgramsOwn) {
    // Another program on the tree is between writing its listing and deleting it.
    std::ofstream(root.path() / "asteroid" / "xyz.dir", std::ios::binary) << "another program's listing";
    full_table("2450000.xyz");
    EXPECT_EQ(list_planet_tables(eph).first, time::calendar_date(2450020.5).text);
    std::ifstream in(root.path() / "asteroid" / "xyz.dir", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "another program's listing");
    size_t files_left = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(root.path() / "asteroid")) ++files_left;
    EXPECT_EQ(files_left, 1u);  // its own was deleted
}

TEST_F(PlanetTableListTest, NoTablesGiveDashes) {
    table("notes.xyz");
    const PlanetTableSpan span = list_planet_tables(eph);
    EXPECT_EQ(span.first, " ---- --- --");
    EXPECT_EQ(span.last, " ---- --- --");
    // A missing directory must give the same dashes as one without usable tables.
    std::filesystem::remove_all(root.path() / "planets");
    EXPECT_EQ(list_planet_tables(eph).first, " ---- --- --");
}

TEST_F(PlanetTableListTest, ListingShowsNamesAsTheDirCommandDoes) {
    table("2450000.xyz");
    table("longer-name.xyz");
    const std::string text = directory_listing(files, "\\zelmar\\planets", "*.xyz");
    // Names are shown in the DOS 8.3 form: upper case, the base padded to eight characters, then a
    // blank and the extension. A longer base is cut to six characters and a numbered tail, so
    // longer-name becomes LONGER~1.
    EXPECT_NE(text.find("\r\n2450000  XYZ           120 "), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nLONGER~1 XYZ"), std::string::npos) << text;
    EXPECT_NE(text.find("2 file(s)"), std::string::npos) << text;
}

// The time column is the file's stamp in the machine's zone, on the 12-hour clock of the DOS
// listing (midnight and noon are 12).
TEST_F(PlanetTableListTest, ListingShowsEachStampInTheMachinesZoneOnATwelveHourClock) {
    struct Case {
        const char* zone;
        long long unix_seconds;
        const char* shown;
    };
    const Case cases[] = {
        {"UTC", 1798722300, "12-31-26   1:05p"},          // 2026-12-31 13:05 UTC
        {"UTC", 1798675200, "12-31-26  12:00a"},          // midnight
        {"UTC", 1798718400, "12-31-26  12:00p"},          // noon
        {"Asia/Tokyo", 1798749000, "01-01-27   5:30a"},   // 20:30 UTC; UTC+9 carries it into 2027
        {"America/New_York", 1798675200, "12-30-26   7:00p"},
    };
    const char* saved = std::getenv("TZ");
    // The value is copied before the loop because setenv may invalidate the pointer getenv
    // returned; afterwards the pointer only tells whether TZ was set at all.
    const std::string before = saved ? saved : "";
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        table("2450000.xyz");
        const auto stamp = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(c.unix_seconds)));
        // The stamp has to be set after the file is written, since writing gives it the current
        // time.
        std::filesystem::last_write_time(root.path() / "planets" / "2450000.xyz", stamp);
        const std::string text = directory_listing(files, "\\zelmar\\planets", "*.xyz");
        EXPECT_NE(text.find(std::string("120 ") + c.shown + "\r\n"), std::string::npos) << c.zone << "\n" << text;
    }
    // TZ belongs to the whole process, so later tests would inherit the last zone. An unset TZ is
    // removed again rather than set to empty text, which is a different setting.
    if (saved) setenv("TZ", before.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace zelmar::ephemeris
