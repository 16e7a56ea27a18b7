// A failure as one value: what the trap skipped comes back naming its code and its file, the
// words are made where it is shown, and a trap armed for a while gives way to the one before.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/failure.hpp"
#include "platform/files.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

// An empty shown path leaves the message with the DOS path, while a non-empty one takes its place:
// the same damaged earth.dat is named by \zelmar\planets\earth.dat in one row and by
// /tree/planets/earth.dat in the next.
TEST(Failure, SaysItselfInTheWordsOfItsKind) {
    const struct { Failure failure; const char* shown; const char* message; } cases[] = {
        {Failure(), "", ""},
        {Failure::file(0, "\\zelmar\\x"), "", ""},  // code 0 is success
        {Failure::file(53, "\\zelmar\\asteroid\\obs.ast"), "", "\\zelmar\\asteroid\\obs.ast: error 53 (file not found)"},
        {Failure::file(61), "", "error 61 (disk full)"},
        {Failure::damaged("\\zelmar\\planets\\earth.dat", "it is empty"), "",
         "\\zelmar\\planets\\earth.dat is damaged: it is empty"},
        {Failure::damaged("\\zelmar\\planets\\earth.dat", "it is empty"), "/tree/planets/earth.dat",
         "/tree/planets/earth.dat is damaged: it is empty"},
        {Failure::interrupted(), "", "interrupted"},
        {Failure::internal("bad_alloc"), "", "internal error: bad_alloc"},
        {Failure::stated("record 2 of asteroid.dat: not searched"), "", "record 2 of asteroid.dat: not searched"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.message(c.shown), c.message);
        // A Failure is true exactly when it has something to say, so code 0 counts as success even
        // with a path attached. The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(static_cast<bool>(c.failure), std::string(c.message) != "") << c.message;
    }
}

TEST(Failure, ASkippedOperationAnswersItsCodeAndItsFile) {
    test_support::TempDir root;
    Files files(root.path());
    // Declared after files, so it is destroyed first and can still put the trap back.
    const TrapGuard skip(files, skipping_trap());
    TextInput input;
    const Failure missing = files.open_input("\\zelmar\\none.txt", input);
    EXPECT_EQ(missing.kind(), FailureKind::file);
    EXPECT_EQ(missing.code(), err::kFileNotFound);
    EXPECT_EQ(missing.dos_path(), "\\zelmar\\none.txt");
    TextOutput output;
    // A missing directory has its own code, distinct from that of a missing file in a directory
    // that exists.
    EXPECT_EQ(files.open_output("\\zelmar\\nodir\\x.txt", output).code(), err::kPathNotFound);
    EXPECT_FALSE(files.open_output("\\zelmar\\x.txt", output));
}

TEST(Failure, ARecordFileWhoseOpenWasSkippedReadsAsZerosInsteadOfCrashing) {
    RecordFile never_opened;
    // Starts non-empty so that the check below proves the failed read cleared it.
    std::string bytes = "old";
    EXPECT_EQ(never_opened.read(1, bytes).code(), err::kBadFileName);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(never_opened.write(1, "abc").code(), err::kBadFileName);
}

TEST(Failure, TheScreenThatArmedNoTrapLeavesFailuresFatal) {
    test_support::TempDir root;
    Files files(root.path());
    TextInput input;
    EXPECT_THROW((void)files.open_input("\\zelmar\\none.txt", input), FatalError);
    try {
        // The lambda bounds the guard's life: the Failure is returned by value and outlives it, so
        // raise below runs with no trap armed and has to throw.
        const Failure skipped = [&] {
            const TrapGuard skip(files, skipping_trap());
            return files.open_input("\\zelmar\\none.txt", input);
        }();
        files.raise(skipped, "read");
        FAIL() << "raise returned";
    } catch (const FatalError& e) {
        // As an untrapped failure of the same file says it.
        EXPECT_STREQ(e.what(), "read \\zelmar\\none.txt: error 53 (file not found)");
        EXPECT_EQ(e.failure.code(), err::kFileNotFound);
        EXPECT_EQ(e.failure.dos_path(), "\\zelmar\\none.txt");
        // \zelmar stands for the root given to Files, so the native path is none.txt directly
        // under the temporary directory.
        EXPECT_EQ(e.native_path, (root.path() / "none.txt").string());
    }
}

// Which trap answers a failure: the one that counts it is that trap.
int answers_of(Files& files, const int& count) {
    TextInput input;
    // The trap raises the same variable that count refers to, so the difference is 1 if that trap
    // answered this open and 0 if another did. The armed trap must skip, or FatalError leaves
    // here.
    const int before = count;
    (void)files.open_input("\\zelmar\\none.txt", input);
    return count - before;
}

TEST(TrapGuard, PutsTheTrapBeforeItBackOnLeavingAndOnAnException) {
    test_support::TempDir root;
    Files files(root.path());
    int outer = 0, inner = 0;
    files.set_trap([&outer](int) {
        ++outer;
        return TrapAnswer::skip;
    });
    const ErrorTrap counting_inner = [&inner](int) {
        ++inner;
        return TrapAnswer::skip;
    };
    // One round leaves the guard's scope normally and the other by a throw, since its destructor
    // has to restore the outer trap either way.
    for (const bool thrown : {false, true}) {
        try {
            const TrapGuard guard(files, counting_inner);
            EXPECT_EQ(answers_of(files, inner), 1) << "while the guard lives, its trap answers";
            EXPECT_EQ(answers_of(files, outer), 0);
            {
                // An empty trap means none at all: the failure is fatal and does not fall through
                // to the guard's trap.
                const TrapGuard nested(files, {});
                TextInput input;
                EXPECT_THROW((void)files.open_input("\\zelmar\\none.txt", input), FatalError) << "none armed";
            }
            EXPECT_EQ(answers_of(files, inner), 1) << "the nested guard put the guard's trap back";
            if (thrown) throw std::runtime_error("leaving by an exception");
        } catch (const std::runtime_error&) {
        }
        // Each call opens the file again, so a round adds 3 to inner and 2 to outer. Only
        // differences are compared, so the first round's totals do not disturb the second.
        EXPECT_EQ(answers_of(files, outer), 1) << (thrown ? "after an exception" : "after a normal exit");
        EXPECT_EQ(answers_of(files, inner), 0);
    }
}

}  // namespace
}  // namespace zelmar::platform
