#include "platform/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/files.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

namespace fs = std::filesystem;

// Runs body in a child process and returns its exit status (-1 when it did not exit).
template <class Body>
int in_child(Body body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(body());
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(ScratchDirectory, IsNamedAfterItsProcessAndGoesWithItsContents) {
    const test_support::TempDir parent;
    fs::path made;
    {
        const ScratchDirectory scratch(parent.path() / "new", "run-");
        made = scratch.path();
        EXPECT_EQ(made.parent_path(), parent.path() / "new");  // the missing parent was made
        EXPECT_EQ(made.filename().string().rfind("run-" + std::to_string(::getpid()) + "-", 0), 0u) << made;
        const fs::path job = scratch.subdirectory("job1");
        EXPECT_TRUE(fs::is_directory(job));
        std::ofstream(job / "asteroid.pos") << "x";
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST(DirectoryRoom, TellsWhyNoFileCanBeMadeThere) {
    const test_support::TempDir dir;
    std::ofstream(dir.path() / "a-file") << "x";
    EXPECT_EQ(directory_room(dir.path() / "missing").error_code, err::kPathNotFound);
    EXPECT_EQ(directory_room(dir.path() / "a-file").error_code, err::kPathAccess);
    const DirectoryRoom room = directory_room(dir.path());
    EXPECT_EQ(room.error_code, 0);
    EXPECT_GT(room.free_bytes, 0u);
    EXPECT_GE(room.block_bytes, 512u);

    // Another user may not write a directory of root's (the suite runs as root, who may write
    // anything: a child takes another user's id first).
    fs::create_directories(dir.path() / "closed");
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.path() / "closed", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
    const int status = in_child([&] {
        if (::getuid() == 0 && ::setuid(65534) != 0) return 10;
        return directory_room(dir.path() / "closed").error_code;
    });
    EXPECT_EQ(status, err::kPermissionDenied) << "10: setuid failed";
}

TEST(DirectoryRoom, OnAFullFileSystemThereIsNone) {
    // A 64 KB file system of its own, mounted in a mount namespace of a child's own so that
    // nothing outlives the test; skipped where the machine allows no mounts.
    const test_support::TempDir dir;
    const int status = in_child([&] {
        if (::unshare(CLONE_NEWNS) != 0) return 77;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
        const DirectoryRoom empty = directory_room(dir.path());
        if (empty.error_code != 0 || empty.free_bytes > 64 * 1024 || empty.free_bytes < 32 * 1024) return 1;
        // Filled up: what a write answers there (disk full) is what the room said.
        std::FILE* f = std::fopen((dir.path() / "fill").c_str(), "wb");
        const std::string block(4096, 'x');
        while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        if (f) std::fclose(f);
        const DirectoryRoom full = directory_room(dir.path());
        if (full.error_code != 0 || full.free_bytes >= 4096) return 2;
        return 0;
    });
    if (status == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(status, 0) << "1: the empty file system's room, 2: the full one's";
}

TEST(BytesOnDisk, AreWholeBlocks) {
    const struct { std::uintmax_t bytes, block, on_disk; } cases[] = {
        {0, 4096, 0}, {1, 4096, 4096}, {4096, 4096, 4096}, {4097, 4096, 8192}, {158, 0, 158},
    };
    for (const auto& c : cases) EXPECT_EQ(bytes_on_disk(c.bytes, c.block), c.on_disk) << c.bytes << " " << c.block;
}

}  // namespace
}  // namespace zelmar::platform
