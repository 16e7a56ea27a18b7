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

TEST_F(Menu3LockTest, F2WhileAnotherProgramSortsNamesItAndEscapeGivesUp) {
    const std::string period = "{F1}2000{ENTER}1{ENTER}1{ENTER}2000{ENTER}3{ENTER}1{ENTER}";
    test_support::LockElsewhere sort(dir(), platform::LockMode::exclusive);
    ASSERT_TRUE(sort.taken());
    run(period + "{F2}");
    const std::string screen = p->console.screen_utf8();
    EXPECT_NE(screen.find("process " + std::to_string(sort.pid()) + " ("), std::string::npos) << screen;
    EXPECT_NE(screen.find("which is changing the file of elements."), std::string::npos) << screen;
    EXPECT_NE(screen.find("It may be read once that program has ended."), std::string::npos) << screen;
    // Back on the menu: a search that ran would have stopped on the missing tables and waited.
    run(period + "{F2}{ESC}");
    EXPECT_EQ(at(2, 4, 6), "Menu 3") << p->console.screen_utf8();
}

TEST_F(Menu3LockTest, AStaleSortedCopyIsRemovedAtStartUp) {
    std::ofstream(dir() / "asteroid.srt", std::ios::binary) << "left by a sort that was killed";
    run("");
    EXPECT_FALSE(std::filesystem::exists(dir() / "asteroid.srt"));
    EXPECT_EQ(settings.record_count, 3);
}

}  // namespace
}  // namespace zelmar::app
