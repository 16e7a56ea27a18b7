// Menu 3 beside another program on the same tree.
#include <gtest/gtest.h>

#include <fstream>

#include "menu_fixture.hpp"
#include "search/search_outputs.hpp"
#include "test_support/lock_elsewhere.hpp"

namespace zelmar::app {
namespace {

// Runs the menu from scripted keys while a LockElsewhere holds an exclusive lock under another
// process id, then reads the screen and the settings the keys left. The lock is taken on the
// asteroid directory, the root or the lock file of an occelmnt file, according to the work it
// stands for. A script that ends on the key under test leaves the question on the screen; the same
// keys with {ESC} or w appended answer it. Each LockElsewhere lets go at the end of its scope, so
// the next case starts unlocked.
class Menu3LockTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        with_catalogue(true);
        with_asteroids({1, 2, 3});
    }
    std::filesystem::path dir() const { return root.path() / "asteroid"; }
    // The lock file of an OCCELMNT file, as the first run that wrote it left it.
    std::filesystem::path occelmnt_lock(const char* dos) const {
        const std::filesystem::path lock = search::occelmnt_lock_file(platform::Files(root.path()), dos);
        // Opening for output creates the file though nothing is written, and the temporary closes
        // it at the end of the statement, so it exists before a test locks it.
        std::ofstream(lock, std::ios::binary).flush();
        return lock;
    }
};

TEST_F(Menu3LockTest, F2WhileAnotherProgramSortsOrIntegratesNamesItAndEscapeGivesUp) {
    // Six values, each ended by Enter: year, month and day, from 2000 1 1 to 2000 3 1.
    const std::string period = "{F1}2000{ENTER}1{ENTER}1{ENTER}2000{ENTER}3{ENTER}1{ENTER}";
    const struct { const char* what; std::filesystem::path dir; std::string file, doing, when_free; } cases[] = {
        {"a sort", dir(), "\\zelmar\\asteroid\\asteroid.dat", "which is changing the file of elements.",
         "It may be read once that program has ended."},
        {"the F2 of another menu", root.path(), "\\zelmar\\asteroid\\asteroid.pos",
         "which is integrating an asteroid for its search.", "It may be used once that search has ended."},
        {"another search writing occelmnt", occelmnt_lock("\\zelmar\\asteroid\\occelmnt"), "\\zelmar\\asteroid\\occelmnt",
         "which is writing its events into it.", "It may be written once that search has ended."},
    };
    for (const auto& c : cases) {
        test_support::LockElsewhere other(c.dir, platform::LockMode::exclusive);
        ASSERT_TRUE(other.taken());
        run(period + "{F2}");
        const std::string screen = p->console.screen_utf8();
        EXPECT_NE(screen.find(c.file + " is in use by"), std::string::npos) << c.what << "\n" << screen;
        EXPECT_NE(screen.find("process " + std::to_string(other.pid()) + " ("), std::string::npos) << c.what;
        EXPECT_NE(screen.find(c.doing), std::string::npos) << c.what;
        EXPECT_NE(screen.find(c.when_free), std::string::npos) << c.what;
        // Back on the menu: a search that ran would have stopped on the missing tables and waited.
        run(period + "{F2}{ESC}");
        EXPECT_EQ(at(2, 4, 6), "Menu 3") << c.what << "\n" << p->console.screen_utf8();
    }
}

TEST_F(Menu3LockTest, ThePlanetSearchWaitsForASearchWritingItsFileOnlyForTheSameExtension) {
    const std::string period = "{F1}2000{ENTER}1{ENTER}1{ENTER}2000{ENTER}3{ENTER}1{ENTER}";
    const struct { const char* held; bool named; } cases[] = {
        {"\\zelmar\\asteroid\\occelmnt", true},       // "p" with the blank extension writes occelmnt
        {"\\zelmar\\asteroid\\occelmnt.xyz", false},  // another file: no question
    };
    for (const auto& c : cases) {
        test_support::LockElsewhere other(occelmnt_lock(c.held), platform::LockMode::exclusive);
        ASSERT_TRUE(other.taken());
        run(period + "p");
        const std::string screen = p->console.screen_utf8();
        // Comparing the result of the search with named checks both ways: the text must be there
        // for the first row and absent for the .xyz row.
        EXPECT_EQ(screen.find("\\zelmar\\asteroid\\occelmnt is in use by") != std::string::npos, c.named) << c.held << "\n" << screen;
        EXPECT_EQ(screen.find("process " + std::to_string(other.pid()) + " (") != std::string::npos, c.named) << c.held;
        // With no question there is nothing for Escape to answer, so the rest applies to the first
        // row alone.
        if (!c.named) continue;
        run(period + "p{ESC}");
        EXPECT_EQ(at(2, 4, 6), "Menu 3") << c.held << "\n" << p->console.screen_utf8();
        // The row that asks comes first in the table, so no earlier row has let a search run that
        // could have left occelmnt.
        EXPECT_FALSE(std::filesystem::exists(dir() / "occelmnt")) << "giving up writes nothing";
    }
}

TEST_F(Menu3LockTest, TheRangeKeysReadTheElementsOnlyWhenNoOtherProgramChangesThem) {
    const struct { const char* keys; long first, last; float min_diameter_km; } cases[] = {
        {"+", 2, 3, 24},           // the first of the range steps on
        {"s2{ENTER}", 2, 2, 24},   // one asteroid by number
        {"d100{ENTER}", 1, 3, 100},  // the count of those large enough
    };
    for (const auto& c : cases) {
        run(c.keys);  // nobody else: no question, as before
        EXPECT_EQ(p->console.screen_utf8().find("is in use by"), std::string::npos) << c.keys;
        EXPECT_EQ(settings.first_index, c.first) << c.keys;
        EXPECT_EQ(settings.last_index, c.last) << c.keys;
        EXPECT_EQ(settings.min_diameter_km, c.min_diameter_km) << c.keys;
        {
            test_support::LockElsewhere sort(dir(), platform::LockMode::exclusive);
            ASSERT_TRUE(sort.taken());
            run(c.keys);
            const std::string screen = p->console.screen_utf8();
            EXPECT_NE(screen.find("\\zelmar\\asteroid\\asteroid.dat is in use by"), std::string::npos) << c.keys << "\n" << screen;
            EXPECT_NE(screen.find("process " + std::to_string(sort.pid()) + " ("), std::string::npos) << c.keys;
            run(std::string(c.keys) + "{ESC}");  // given up: the range stays, the menu is drawn again
            EXPECT_EQ(at(2, 4, 6), "Menu 3") << c.keys << "\n" << p->console.screen_utf8();
            EXPECT_EQ(settings.first_index, 1) << c.keys;
            EXPECT_EQ(settings.last_index, 3) << c.keys;
            EXPECT_EQ(settings.min_diameter_km, 24.0f) << c.keys;
        }
        // A sort that ends a moment later (after the start-up's half second): W waits for it,
        // then the key does its work. The waits are on the script's virtual time: the sort
        // ends when the program has waited 5 s of it, however slow the machine.
        test_support::LockElsewhere sort(dir(), platform::LockMode::exclusive, 60000);
        ASSERT_TRUE(sort.taken());
        auto clock = std::make_unique<test_support::ReleasingClock>(sort, 5);
        const test_support::ReleasingClock& waited_on = *clock;
        run(std::string(c.keys) + "w", std::move(clock));
        EXPECT_GE(waited_on.waited(), 5) << c.keys;
        EXPECT_EQ(at(2, 4, 6), "Menu 3") << c.keys << "\n" << p->console.screen_utf8();
        EXPECT_EQ(settings.first_index, c.first) << c.keys;
        EXPECT_EQ(settings.last_index, c.last) << c.keys;
        EXPECT_EQ(settings.min_diameter_km, c.min_diameter_km) << c.keys;
    }
}

TEST_F(Menu3LockTest, AStaleSortedCopyIsRemovedAtStartUp) {
    std::ofstream(dir() / "asteroid.srt", std::ios::binary) << "left by a sort that was killed";
    // With no keys the script ends when the menu first reads one, so the copy must go during
    // start-up.
    run("");
    EXPECT_FALSE(std::filesystem::exists(dir() / "asteroid.srt"));
    // The three records of the fixture are still counted, so the removal leaves the elements
    // themselves in place.
    EXPECT_EQ(settings.record_count, 3);
}

}  // namespace
}  // namespace zelmar::app
