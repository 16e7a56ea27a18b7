// Two programs on one tree: the lock of the elements file, held by another process.
#include <gtest/gtest.h>

#include <fstream>

#include "elements/asteroid_record.hpp"
#include "elements/elements_editor.hpp"
#include "elements/elements_lock.hpp"
#include "elements/elements_sort.hpp"
#include "test_support/lock_elsewhere.hpp"
#include "test_support/releasing_clock.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::elements {
namespace {

using platform::LockMode;
using platform::LockResult;

class ElementsLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir());
        write(record("9", "Nine") + record("3", "Three") + record("5", "Five"));
    }
    std::filesystem::path dir() const { return root.path() / "asteroid"; }
    static std::string record(const std::string& number, const std::string& name) {
        AsteroidRecord r;
        r.number = fit_field(number, 5);
        r.name = fit_field(name, 15);
        return encode_record(r);
    }
    void write(const std::string& bytes) const { std::ofstream(dir() / "asteroid.dat", std::ios::binary) << bytes; }
    std::string read() const {
        std::ifstream in(dir() / "asteroid.dat", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs a menu operation with the keys; the screen it ends on.
    std::string screen_of(void (*operation)(platform::Platform&), const std::string& keys,
                          std::unique_ptr<test_support::ReleasingClock> clock = nullptr) {
        auto p = clock ? test_support::scripted_platform_on(root.path(), keys, std::move(clock))
                       : test_support::scripted_platform(root.path(), keys);
        try {
            operation(*p);
        } catch (const platform::ScriptEnded&) {
        }
        return p->console.screen_utf8();
    }
    test_support::TempDir root;
    platform::Files files{root.path()};
};

TEST_F(ElementsLockTest, SearchesShareAWriterExcludesEveryOtherAndTheHolderIsNamed) {
    const struct { LockMode held, asked; bool busy; const char* named; } cases[] = {
        {LockMode::shared, LockMode::shared, false, ""},  // two searches
        {LockMode::shared, LockMode::exclusive, true, "which is reading the file of elements"},  // a sort during a search
        {LockMode::exclusive, LockMode::shared, true, "which is changing the file of elements"},  // a search during a sort
        {LockMode::exclusive, LockMode::exclusive, true, "which is changing the file of elements"},  // two sorts
    };
    for (const auto& c : cases) {
        test_support::LockElsewhere other(dir(), c.held);
        ASSERT_TRUE(other.taken());
        platform::DirectoryLock lock;
        std::string holders;
        EXPECT_EQ(try_lock_elements(files, c.asked, lock, holders), c.busy ? LockResult::busy : LockResult::taken);
        if (!c.busy) continue;
        // Its command line, the program by its name (the child runs the test program).
        EXPECT_EQ(holders.find("process " + std::to_string(other.pid()) + " (zelmar3_tests "), 0u) << holders;
        EXPECT_NE(holders.find(c.named), std::string::npos) << holders;
        other.release();
        EXPECT_EQ(try_lock_elements(files, c.asked, lock, holders), LockResult::taken);  // let go with its process
    }
}

TEST_F(ElementsLockTest, TheSortAndTheEditorNameTheHolderAndWaitOrGiveUpAsTheUserChooses) {
    const std::string before = read();
    {
        // A search of another program is reading the file: Escape gives up, nothing changes.
        test_support::LockElsewhere search(dir(), LockMode::shared);
        const std::string screen = screen_of(sort_elements_file, "{ESC}");
        EXPECT_NE(screen.find("\\zelmar\\asteroid\\asteroid.dat is in use by"), std::string::npos) << screen;
        EXPECT_NE(screen.find("process " + std::to_string(search.pid()) + " ("), std::string::npos) << screen;
        EXPECT_NE(screen.find("Press W to wait until it is free, or Esc to give up"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Sorting File of Elements"), std::string::npos);
        EXPECT_EQ(read(), before);
        // The editor, which changes the file too, asks the same.
        const std::string editor = screen_of(edit_elements, "{ESC}");
        EXPECT_NE(editor.find("is in use by"), std::string::npos) << editor;
        EXPECT_EQ(editor.find("I n p u t / E d i t"), std::string::npos);
    }
    {
        // Another sort holds it and ends a moment later (3 s of the script's virtual time): W
        // waits for it, then this one sorts.
        test_support::LockElsewhere sort(dir(), LockMode::exclusive, 60000);
        ASSERT_TRUE(sort.taken());
        const std::string screen =
            screen_of(sort_elements_file, "w", std::make_unique<test_support::ReleasingClock>(sort, 3));
        EXPECT_EQ(sort.pid(), -1) << "the wait did not take the clock's time";
        EXPECT_NE(screen.find("Sorting File of Elements"), std::string::npos) << screen;
        EXPECT_EQ(read(), record("3", "Three") + record("5", "Five") + record("9", "Nine")) << screen;
    }
}

TEST_F(ElementsLockTest, AStaleSortedCopyGoesUnlessASortMayBeWritingIt) {
    const struct { const char* what; int held; bool kept; } cases[] = {
        {"no other program", -1, false},
        {"a search of another program", static_cast<int>(LockMode::shared), false},
        {"a sort of another program", static_cast<int>(LockMode::exclusive), true},
    };
    for (const auto& c : cases) {
        std::ofstream(dir() / "asteroid.srt", std::ios::binary) << "part of a sorted copy";
        std::optional<test_support::LockElsewhere> other;
        if (c.held >= 0) other.emplace(dir(), static_cast<LockMode>(c.held));
        remove_stale_sorted_copy(files);
        EXPECT_EQ(std::filesystem::exists(dir() / "asteroid.srt"), c.kept) << c.what;
    }
    EXPECT_EQ(read(), record("9", "Nine") + record("3", "Three") + record("5", "Five"));
}

}  // namespace
}  // namespace zelmar::elements
