#include <gtest/gtest.h>

#include "app/menu_fixture.hpp"
#include "catalogue/one_off_star.hpp"

namespace zelmar::app {
namespace {

using Menu3OneOffTest = MenuFixture;

TEST_F(Menu3OneOffTest, KeyEEditsTheOneOffStarAndTheMenuShowsItsNewName) {
    with_catalogue(true);
    // Nine values entered as shown, a new name, "y"; then F3 to show the name in its colour.
    run("e{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}Spica     {ENTER}y{F3}");
    EXPECT_EQ(at(3, 18, 41), "OCCULTATIONS  by  ASTEROIDS  and  PLANETS") << "the menu is drawn afresh";
    EXPECT_EQ(at(39, 12, 18), "star is Spica     ");
    EXPECT_EQ(p->console.cell(39, 20).fg, 15);
    platform::Files files(root.path());
    EXPECT_EQ(catalogue::read_one_off_star(files).name, "Spica     ");
}

}  // namespace
}  // namespace zelmar::app
