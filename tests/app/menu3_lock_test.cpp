// Menu 3 beside another program on the same tree.
#include <gtest/gtest.h>

#include "menu_fixture.hpp"
#include "test_support/lock_elsewhere.hpp"

namespace zelmar::app {
namespace {

class Menu3LockTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        with_catalogue(true);
        with_asteroids({1, 2, 3});
    }
    std::filesystem::path dir() const { return root.path() / "asteroid"; }
};

TEST_F(Menu3LockTest, F2WhileAnotherProgramSortsOrIntegratesNamesItAndEscapeGivesUp) {
    const std::string period = "{F1}2000{ENTER}1{ENTER}1{ENTER}2000{ENTER}3{ENTER}1{ENTER}";
    const struct { const char* what; std::filesystem::path dir; std::string file, doing, when_free; } cases[] = {
        {"a sort", dir(), "\\zelmar\\asteroid\\asteroid.dat", "which is changing the file of elements.",
         "It may be read once that program has ended."},
        {"the F2 of another menu", root.path(), "\\zelmar\\asteroid\\asteroid.pos",
         "which is integrating an asteroid for its search.", "It may be used once that search has ended."},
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

TEST_F(Menu3LockTest, AStaleSortedCopyIsRemovedAtStartUp) {
    std::ofstream(dir() / "asteroid.srt", std::ios::binary) << "left by a sort that was killed";
    run("");
    EXPECT_FALSE(std::filesystem::exists(dir() / "asteroid.srt"));
    EXPECT_EQ(settings.record_count, 3);
}

}  // namespace
}  // namespace zelmar::app
