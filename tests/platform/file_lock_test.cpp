// Waits for a lock another program holds, on the clock they are given.
#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "platform/file_lock.hpp"
#include "test_support/lock_elsewhere.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

// Ten minutes of a virtual clock pass at once: a program under a key script waits on its own
// time, not the machine's.
TEST(FileLock, AWaitTakesTheTimeOfTheClockItIsGiven) {
    test_support::TempDir dir;
    const auto lock_file_path = dir.path() / ".occelmnt.lock";
    for (const bool directory : {true, false}) {
        const std::filesystem::path path = directory ? dir.path() : lock_file_path;
        if (!directory) {
            DirectoryLock made;  // the lock file is there before the other program locks it
            lock_file(path, LockMode::shared, 0, made);
        }
        test_support::LockElsewhere other(path, LockMode::exclusive);
        ASSERT_TRUE(other.taken());
        VirtualClock clock;
        const double start = clock.peek();
        DirectoryLock lock;
        const LockResult result = directory ? lock_directory(path, LockMode::shared, 600000, lock, clock)
                                            : lock_file(path, LockMode::shared, 600000, lock, clock);
        EXPECT_EQ(result, LockResult::busy) << directory;
        EXPECT_GE(clock.peek() - start, 600.0) << directory;
        EXPECT_LT(clock.peek() - start, 601.0) << directory;
        // Let go, it is taken at the first try, without waiting.
        other.release();
        const double before = clock.peek();
        EXPECT_EQ(directory ? lock_directory(path, LockMode::shared, 600000, lock, clock)
                            : lock_file(path, LockMode::shared, 600000, lock, clock),
                  LockResult::taken);
        EXPECT_LT(clock.peek() - before, 0.1) << directory;
    }
}

}  // namespace
}  // namespace zelmar::platform
