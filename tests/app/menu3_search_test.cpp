// F2 from Menu 3 when the tree lacks what the run needs, or a file fails on the way: what the
// user is told, and that nothing is written that should not be.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../ephemeris/ephemeris_files.hpp"
#include "menu_fixture.hpp"
#include "search/search_stop.hpp"

namespace zelmar::app {
namespace {

namespace fs = std::filesystem;

// 2000 Jan 1 to 31, year, month and day each entered on their own. These days, JD 2451544.5 to
// 2451574.5, lie well inside the one table 2450000.xyz, so that is the table a search over them
// asks for.
const std::string kPeriod2000 = "{F1}2000{ENTER}1{ENTER}1{ENTER}2000{ENTER}1{ENTER}31{ENTER}";

// Starts with a star catalogue but no planetary tables; each test adds just the elements, tables
// or broken files its case needs, so that a single thing stands in the way of the run.
class Menu3SearchTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        with_catalogue(true);
    }

    // Elements with their epoch at the start of 2000 and the given equinox.
    void with_elements(int count, const char* equinox) {
        // with_asteroids first makes records 1 to count; each is then read back, changed and
        // written again, so fields not named here keep the values it gave them. The epoch, 2000
        // Jan 1.5, is JD 2451545.0 and falls in kPeriod2000. The equinox decides whether the
        // integration takes the asteroid at all: the tests use "2000" for yes and "1950" for no.
        std::vector<long> numbers;
        for (int i = 1; i <= count; ++i) numbers.push_back(i);
        with_asteroids(numbers);
        platform::Files files(root.path());
        for (long i = 1; i <= count; ++i) {
            elements::AsteroidRecord r = elements::read_record(files, i);
            r.equinox = elements::fit_field(equinox, 8);
            r.epoch_year = "2000";
            r.epoch_month = "1 ";
            r.epoch_day = elements::fit_field("1.5", 8);
            r.eccentricity = elements::fit_field("0.1", 10);
            r.semimajor_axis = elements::fit_field("2.5", 10);
            r.diameter_km = "100";
            EXPECT_FALSE(elements::write_record(files, i, r));
        }
    }

    // The rows of the screen from first to last, each cut of its trailing blanks.
    std::string rows(int first, int last) const {
        std::string text;
        for (int r = first; r <= last; ++r) {
            std::string line = p->console.row_text(r);
            // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // row is erased and only its newline stays.
            line.erase(line.find_last_not_of(' ') + 1);
            text += line + "\n";
        }
        return text;
    }
};

TEST_F(Menu3SearchTest, F2OverAPeriodWithoutItsTablesSaysSoOnceAndWritesNothing) {
    with_elements(3, "2000");
    std::ofstream(root.path() / "asteroid" / "occelmnt", std::ios::binary) << "earlier events\r\n";
    run(kPeriod2000 + "{F2}");
    EXPECT_EQ(rows(40, 44),
              "The search cannot start: the planetary coordinates \\zelmar\\planets\\2450000.xyz\n"
              "(1995 Oct 10 to 2023 Feb 15) are missing. Compute them with F8 (Compute\n"
              "coordinates) in Menu 3.\n"
              "\n"
              "Press any key to continue\n");
    // No asteroid was integrated, and the file of a blank extension was not made afresh.
    EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "asteroid.pos"));
    // Read back byte for byte: a run that got as far as opening its output would have emptied the
    // file of the blank extension.
    std::ifstream in(root.path() / "asteroid" / "occelmnt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier events\r\n");
    // A key goes back to the menu.
    run(kPeriod2000 + "{F2}x");
    EXPECT_EQ(at(2, 3, 8), " Menu 3 ");
}

TEST_F(Menu3SearchTest, F2OverAPeriodWhoseTableIsCutOrDamagedNamesItAndWhatIsWrong) {
    with_elements(3, "2000");
    std::ofstream(root.path() / "asteroid" / "occelmnt", std::ios::binary) << "earlier events\r\n";
    const fs::path table = root.path() / "planets" / "2450000.xyz";
    // A whole table is 1000 records of 120 bytes. The first two cases fall short of that, with 0
    // and 600 records, and are told as incomplete. The third has the full length, so only its
    // values can give it away: a floating-point number whose bits are all ones is a NaN, which is
    // the "nan AU" of the message.
    const struct { std::string bytes; const char* told; } cases[] = {
        {"", "are incomplete"},
        {std::string(600 * 120, '\0'), "are incomplete"},
        {std::string(1000 * 120, '\xff'), "are damaged (record 1 places Mercury at nan AU)"},
    };
    for (const auto& c : cases) {
        ephemeris::testing::write_bytes(table, c.bytes);
        run(kPeriod2000 + "{F2}");
        std::string told = rows(40, 43);
        // Where the message wraps depends on its length, so the rows are joined before the search
        // for a phrase that may cross two of them.
        std::replace(told.begin(), told.end(), '\n', ' ');
        // rfind from position 0 can match only at the very start, so 0 means that the text begins
        // with these words.
        EXPECT_EQ(told.rfind("The search cannot start: the planetary coordinates \\zelmar\\planets\\2450000.xyz", 0), 0u) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_FALSE(fs::exists(root.path() / "asteroid" / "asteroid.pos"));
        std::ifstream in(root.path() / "asteroid" / "occelmnt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier events\r\n");
        // Nor does the menu count it in the period its coordinates cover.
        run("");
        EXPECT_EQ(settings.xyz_period_from.find("1995"), std::string::npos) << settings.xyz_period_from;
    }
    // The counterpart of the check above: with a whole table in the same place the year does
    // appear, so its absence before was due to the bad table.
    ephemeris::testing::write_circle_table(root.path(), 245);
    run("");
    EXPECT_NE(settings.xyz_period_from.find("1995"), std::string::npos) << settings.xyz_period_from;
}

TEST_F(Menu3SearchTest, F2AndPRefuseADamagedOneOffStarNamingIt) {
    // Elements the integration passes over need no table; the series serve the planet search.
    with_elements(1, "1950");
    ephemeris::testing::write_all_series(root.path());
    std::ofstream(root.path() / "asteroid" / "occelmnt", std::ios::binary) << "earlier events\r\n";
    const struct { std::string bytes; const char* told; } stars[] = {
        {"abc", "holds 3 of its 24 bytes"},
        {"", "is empty"},
    };
    for (const auto& star : stars)
        for (const char* key : {"{F2}", "p"}) {
            // Written anew for each key, so that "p" meets the same damaged star as F2 did. F3 in
            // the keys turns the one-off catalogue on; without it the search would have no need of
            // this file.
            ephemeris::testing::write_bytes(root.path() / "starcats" / "special.dat", star.bytes);
            run(kPeriod2000 + "{F3}" + key);
            std::string told = rows(40, 43);
            std::replace(told.begin(), told.end(), '\n', ' ');
            EXPECT_EQ(told.rfind(std::string("The search cannot start: the one-off star \\zelmar\\starcats\\special.dat ") +
                                     star.told, 0),
                      0u)
                << key << ": " << told;
            std::ifstream in(root.path() / "asteroid" / "occelmnt", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier events\r\n") << key;
        }
}

TEST_F(Menu3SearchTest, AFileThatFailsBeforeAnEventIsWrittenIsToldSo) {
    // Elements the integration passes over (equinox 1950) need no table; OCCELMNT.ABC is a
    // directory and cannot be opened.
    with_elements(1, "1950");
    // A directory of that name makes the open fail whatever rights the user running the tests has,
    // which a read-only file would not do.
    fs::create_directories(root.path() / "asteroid" / "occelmnt.abc");
    run(kPeriod2000 + "{F5}abc{ENTER}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{F2}");
    // The rows are not joined here, so each phrase looked for has to stand whole on one row.
    const std::string told = rows(40, 43);
    EXPECT_NE(told.find("The search stopped: open \\zelmar\\asteroid\\occelmnt.abc: error 75"), std::string::npos) << told;
    EXPECT_NE(told.find("No event was written to the file of occultation elements."), std::string::npos) << told;
    // "kept" belongs to the message for a search that had already written events.
    EXPECT_EQ(told.find("kept"), std::string::npos) << told;
}

TEST_F(Menu3SearchTest, F5RefusesAnExtensionThatIsNoFileNameAndSaysWhy) {
    const std::string settle = "{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}";
    // Asked again, with the rule below the field.
    for (const char* typed : {"..\\", "a\\", "a b", " ab", "a.b"}) {
        run(std::string("{F5}") + typed + "{ENTER}");
        // The keys run out while the field is still asking, so the setting must be as it was:
        // three blanks.
        EXPECT_EQ(settings.occelmnt_extension, "   ") << typed;
        // The 33rd character, at column 76, is the frame's double vertical line (\xBA in code page
        // 437): the rule must end before it. The check for a clean redraw further down takes 32
        // columns and so leaves the frame out.
        EXPECT_EQ(at(12, 44, 33), "Not a file extension: up to 3   \xBA") << typed;
        EXPECT_EQ(at(14, 44, 33), "_-$~!#%&'()@^`{}, no blanks.     ") << typed;
        EXPECT_EQ(p->console.cursor_row(), 11) << typed;
        EXPECT_EQ(p->console.cursor_column(), 59) << typed;
    }
    // Typed again, it is taken; the menu is drawn whole again without the rule.
    run("{F5}..\\{ENTER}{DEL}{DEL}{DEL}x-1{ENTER}" + settle);
    // The refused text stays in the field with the cursor on its first column, so three deletes
    // clear it before x-1 is typed.
    EXPECT_EQ(settings.occelmnt_extension, "x-1");
    EXPECT_EQ(at(12, 44, 32), std::string(32, ' '));
    EXPECT_EQ(at(13, 44, 29), "This file holds the data for ");
    // Escape from a refused text keeps the extension it had.
    run("{F5}ab{ENTER}" + settle + "{F5}a.b{ENTER}{ESC}" + settle);
    // A short extension is padded to three characters. The blank at the end is therefore accepted,
    // while a blank in front or in the middle was refused above.
    EXPECT_EQ(settings.occelmnt_extension, "ab ");
}

TEST_F(Menu3SearchTest, ARunThatEndsSaysWhatItWroteForTwoSeconds) {
    // Elements the integration passes over: the run goes through the range and ends.
    with_elements(2, "1950");
    std::vector<std::string> frames;
    std::vector<double> clock;
    // Keeps a copy of the screen at each forced present. The message is gone by the time the run
    // ends, so the final console could not show that it was ever there.
    struct Recorder final : platform::Display {
        std::vector<std::string>* frames;
        void present(const platform::Console& con, bool force) override {
            if (force) frames->push_back(con.screen_utf8());
        }
    };
    auto parsed = platform::parse_key_script(kPeriod2000 + "{F5}abc{ENTER}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{WAIT}{F2}");
    auto virtual_clock = std::make_unique<platform::VirtualClock>();
    // The keys read the time from the same clock the platform waits on. The raw pointer is taken
    // before the clock is moved into the platform; the move changes the owner, not the address, so
    // it stays valid as long as the platform keeps the clock.
    auto keys = std::make_unique<platform::ScriptKeys>(std::move(parsed.keys), [c = virtual_clock.get()] { return c->peek(); });
    auto recorder = std::make_unique<Recorder>();
    recorder->frames = &frames;
    p = std::make_unique<platform::Platform>(root.path(), std::move(recorder), std::move(keys), std::move(virtual_clock));
    const double before = p->seconds_since_midnight();
    try {
        main_menu(*p, settings);
    } catch (const platform::ScriptEnded&) {
    }
    // The size of the list stands for "not found", which the assertion below rejects; otherwise
    // this ends as the last frame with the message.
    size_t told = frames.size();
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].find("The search is done: 0 events written to \\zelmar\\asteroid\\occelmnt.abc") != std::string::npos) told = i;
    ASSERT_LT(told, frames.size());
    EXPECT_GE(p->seconds_since_midnight() - before, 2);  // the pause
    // Then the menu, whole.
    EXPECT_EQ(at(2, 3, 8), " Menu 3 ");
    EXPECT_EQ(p->console.row_text(40).find("The search is done"), std::string::npos);
}

TEST(SearchStopText, WrapsAtTheLastBlankThatFits) {
    // Width 7 takes "one two" exactly, and width 8 breaks at the same blank, since "three" does
    // not fit. A word longer than the width is cut hard: abcde, fghij, and then "kl mn" fits in 5.
    // Blanks at a break are dropped however many there are, and an empty text still gives one
    // line, not none.
    const struct { const char* text; size_t width; std::vector<std::string> lines; } cases[] = {
        {"short", 10, {"short"}},
        {"", 10, {""}},
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 8, {"one two", "three"}},
        {"abcdefghijkl mn", 5, {"abcde", "fghij", "kl mn"}},
        {"a  b", 1, {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(search::wrap_words(c.text, c.width), c.lines) << c.text;
}

TEST(SearchStopText, SaysWhatBecameOfTheEvents) {
    const test_support::TempDir root;
    const struct { search::StopPoint point; const char* first; const char* second; } cases[] = {
        {search::StopPoint::before_start, "The search cannot start: why", "Press any key to continue"},
        {search::StopPoint::nothing_written, "The search stopped: why", "No event was written to the file of occultation elements."},
        {search::StopPoint::events_written, "The search stopped: why",
         "The events found so far are kept in the file of occultation elements."},
    };
    for (const auto& c : cases) {
        // Nothing here catches ScriptEnded, so the script holds a key for the report that asks for
        // one.
        const auto p = test_support::scripted_platform(root.path(), "x");
        search::report_search_stop(*p, "why", c.point);
        EXPECT_EQ(p->console.row_text(40).substr(0, std::string(c.first).size()), c.first);
        // With a message of one row the prompt stands on row 43. A longer message pushes it down:
        // the three rows of the missing-table message put it on row 44.
        const int second = c.point == search::StopPoint::before_start ? 43 : 41;  // as before: rows 40, 41, 43
        EXPECT_EQ(p->console.row_text(second).substr(0, std::string(c.second).size()), c.second);
    }
}

}  // namespace
}  // namespace zelmar::app
