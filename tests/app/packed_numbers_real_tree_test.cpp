// Asteroids numbered above 99999 on the real data tree (ZELMAR_REAL_TREE): Eris found by its
// number in Menu 3 and searched by the batch form. Skipped without a tree that holds it.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "app/menu3.hpp"
#include "elements/asteroid_record.hpp"
#include "events/occelmnt.hpp"
#include "test_support/real_tree.hpp"
#include "test_support/run_binary.hpp"
#include "test_support/scripted_platform.hpp"

namespace zelmar::app {
namespace {

namespace fs = std::filesystem;

// The real tree when its elements hold Eris (a tree built before packed numbers does not).
fs::path tree_with_eris(std::string& why_not) {
    const fs::path tree = test_support::real_tree(why_not);
    if (tree.empty()) return tree;
    platform::Files files(tree);
    // A negative result means no record has that number.
    if (elements::find_record_by_number(files, 136199) < 0) {
        why_not = "the real tree " + tree.string() + " has no asteroid numbered above 99999 (rebuild it)";
        return {};
    }
    return tree;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on. It declares why_not as well as the tree,
// so it can be used once in a scope.
#define TREE_WITH_ERIS(tree)                              \
    std::string why_not;                                  \
    const fs::path tree = tree_with_eris(why_not);        \
    if (tree.empty()) GTEST_SKIP() << why_not

TEST(PackedNumbersRealTree, ErisIsFoundByItsNumberInMenu3) {
    TREE_WITH_ERIS(tree);
    const test_support::RealTreeView view(tree);
    auto p = test_support::scripted_platform(view.root(), "s136199{ENTER}");
    SearchSettings settings;
    // The menu ends only by running out of keys here; the settings it filled in up to then are
    // kept.
    try {
        main_menu(*p, settings);
    } catch (const platform::ScriptEnded&) {
    }
    platform::Files files(view.root());
    // The record's place depends on how the tree was built, so it is looked up and not written as
    // a number.
    const long index = elements::find_record_by_number(files, 136199);
    EXPECT_EQ(settings.first_index, index);
    EXPECT_EQ(settings.last_index, index);
    // Five characters of packed number, then the name in fifteen. The letter carries the
    // ten-thousands, D being 13: 13 x 10000 + 6199 = 136199.
    EXPECT_EQ(settings.first_ident, "D6199Eris           ");
    // The screen shows the number unpacked, with all six digits, in columns 11 to 30.
    EXPECT_EQ(p->console.row_text(17).substr(10, 20), "136199 Eris         ");
    EXPECT_EQ(p->console.row_text(18).substr(10, 20), "136199 Eris         ");
}

TEST(PackedNumbersRealTree, ErisIsSearchedByTheBatchForm) {
    TREE_WITH_ERIS(tree);
    const test_support::RealTreeView view(tree);
    const auto run = test_support::run_binary(
        ZELMAR3_BINARY, {"--root", view.root().string(), "search", "--from", "2027-01-01", "--to", "2027-12-31",
                         "--asteroids", "136199-136199", "--ext", "eri"});
    // The rest reads the file this run writes, so a failed run stops the test here.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[1/1] 136199 Eris"), std::string::npos) << run.output;
    std::ifstream in(view.root() / "asteroid" / "occelmnt.eri", std::ios::binary);
    platform::TextInput input(std::string(std::istreambuf_iterator<char>(in), {}));
    events::OccelmntReader reader(std::move(input));
    events::EventRecord e;
    long events = 0;
    // Finding no event is not a failure: the loop is then passed over and the summary line must
    // say 0 events.
    while (reader.next(e) == events::OccelmntReader::Result::event) {
        ++events;
        // The event file puts a blank between packed number and name, unlike the identifier in the
        // settings; the next check turns it back into 136199.
        EXPECT_EQ(e.object_text, "D6199 Eris");
        EXPECT_EQ(events::event_asteroid_number(e.object_text), 136199);
        // Eris stands 95-96 AU from the Earth in 2027 and moves about 1.3" an hour.
        EXPECT_NEAR(e.distance_au, 95.5, 1.5) << e.date_text;
        // Printed for whoever reads the log; nothing here is compared.
        std::cout << "[ measured ] Eris " << e.date_text << " " << e.star_name << " V " << e.star_mag << "\n";
    }
    // The count read back from the file must agree with the one the program reports, in singular
    // or plural.
    EXPECT_NE(run.output.find(std::to_string(events) + (events == 1 ? " event" : " events") + " from 1 of 1"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace zelmar::app
