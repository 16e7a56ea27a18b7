/*
 * Runs Menu 3 as a user who may read the tree but not write to it, and checks the screens it ends
 * on. The fixture builds the tree as the test's own user and then closes it to writing by others;
 * screen_as_reader plays the keys as such a user and hands back only the text of the screen.
 * Starting the menu must work, searches and review outputs must name the path they were refused,
 * and the asteroid directory must list the same files afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../ephemeris/ephemeris_files.hpp"
#include "menu_fixture.hpp"
#include "events/occelmnt.hpp"
#include "test_support/as_other_user.hpp"
#include "time/calendar.hpp"

namespace zelmar::app {
namespace {

// The tree of another user, who lets everyone read it.
class Menu3ReadOnlyTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        with_catalogue(true);
        with_asteroids({1, 2, 3});
        ephemeris::testing::write_circle_table(root.path(), 245);
        // Last, because the steps before it still write into the tree.
        test_support::make_tree_read_only_for_others(root.path());
    }
    // The screen Menu 3 ends on after the keys, run by a user who may only read the tree; its
    // rows joined and each run of blanks made one, so that wrapped messages read as one text.
    std::string screen_as_reader(const std::string& keys) {
        const std::string screen = test_support::as_user_nobody([&] {
            run(keys);
            return p->console.screen_utf8();
        });
        return squeezed(screen);
    }
    // A newline counts as a blank, and a blank is kept only after some other character: "may not
    // \n  be" gives "may not be". Leading blanks vanish but one trailing blank can remain, so the
    // tests look for a part of the text.
    static std::string squeezed(const std::string& screen) {
        std::string text;
        for (char c : screen) {
            if (c == '\n') c = ' ';
            if (c != ' ' || (!text.empty() && text.back() != ' ')) text.push_back(c);
        }
        return text;
    }
    std::vector<std::string> asteroid_files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(root.path() / "asteroid")) names.push_back(e.path().filename().string());
        // A directory iterator promises no order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Menu3ReadOnlyTest, TheMenuStartsAndShowsWhatItReads) {
    const std::string screen = screen_as_reader("");
    // The menu offers 20 days less than the table at each end: the table begins on 1995 Oct 10,
    // and JD 2450020.5 is 1995 Oct 30. The expected text is squeezed as well, or padding inside a
    // date would keep it from matching.
    EXPECT_NE(screen.find(squeezed(time::calendar_date(2450020.5).text + " to " + time::calendar_date(2459970.5).text)),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Rock1"), std::string::npos) << screen;
    EXPECT_EQ(asteroid_files(), std::vector<std::string>{"asteroid.dat"});
}

TEST_F(Menu3ReadOnlyTest, ASearchThatWouldWriteSaysSoBeforeItStarts) {
    const std::string period = "{F1}2000{ENTER}1{ENTER}1{ENTER}2000{ENTER}3{ENTER}1{ENTER}";
    const struct { std::string key, refused; } cases[] = {
        {"{F2}", "\\zelmar\\asteroid\\asteroid.tmp may not be written (error 70, permission denied)"},
        {"p", "\\zelmar\\asteroid\\occelmnt may not be written (error 70, permission denied)"},
    };
    for (const auto& c : cases) {
        const std::string screen = screen_as_reader(period + c.key);
        EXPECT_NE(screen.find("The search cannot start: " + c.refused), std::string::npos) << c.key << "\n" << screen;
        EXPECT_NE(screen.find("Press any key to continue"), std::string::npos) << c.key;
    }
    // Looked at once for both keys: neither may leave a file behind, not even a temporary one.
    EXPECT_EQ(asteroid_files(), std::vector<std::string>{"asteroid.dat"});
}

TEST_F(Menu3ReadOnlyTest, TheReviewsOutputsSayTheyMayNotBeWrittenAndGoBackToTheirMenu) {
    // Before, each met the trap's "Error Number 70", which came back after every key.
    std::string record;
    events::EventRecord event;
    event.date_text = "2000 Feb 10";
    event.object_text = "    1 Rock1";
    for (const std::string& line : events::event_lines(event)) record += line + "\r\n";
    // The tree is closed to others only, so the test itself can still add the events to be
    // reviewed.
    std::ofstream(root.path() / "asteroid" / "occelmnt", std::ios::binary) << record;
    const struct { std::string key, refused; } cases[] = {
        {"7", "\\zelmar\\asteroid\\summary may not be written (error 70, permission denied)"},
        {"g", "\\zelmar\\asteroid\\kxrfile may not be written (error 70, permission denied)"},
        {"n", "\\zelmar\\asteroid\\ may not be written (error 70, permission denied)"},
        {"o", "\\zelmar\\asteroid\\ may not be written (error 70, permission denied)"},
    };
    for (const auto& c : cases) {
        // The keys run out on the message, so this run shows the refusal; the second run adds
        // ENTER to see where it leads.
        const std::string screen = screen_as_reader("{F4}" + c.key);
        EXPECT_NE(screen.find(c.refused + ": the review writes its files into \\zelmar\\asteroid\\, which this user may only read."),
                  std::string::npos)
            << c.key << "\n" << screen;
        EXPECT_EQ(screen.find("Error Number"), std::string::npos) << c.key;
        const std::string back = screen_as_reader("{F4}" + c.key + "{ENTER}");
        EXPECT_NE(back.find("Menu 3.4"), std::string::npos) << c.key << "\n" << back;
        EXPECT_EQ(back.find("Error Number"), std::string::npos) << c.key << "\n" << back;
    }
    // The inner parentheses keep the macro from taking the comma between the two names as one
    // between its arguments.
    EXPECT_EQ(asteroid_files(), (std::vector<std::string>{"asteroid.dat", "occelmnt"}));
}

}  // namespace
}  // namespace zelmar::app
