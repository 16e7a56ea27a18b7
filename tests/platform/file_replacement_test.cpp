/*
 * Replaces a file's contents through a scratch file beside it and checks on disk, between the
 * steps, which bytes each of the two holds. The first test takes one replacement through its order
 * of calls: begin, then writes, then either commit or the end of its scope, which drops the new
 * text. The second goes through write_whole_file, which answers with a message, empty on success,
 * and checks what must survive around the new bytes.
 */
#include "platform/file_replacement.hpp"
#include "platform/whole_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so the tests ask fs::exists where a missing file
// must be told from an empty one.
std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(FileReplacement, TheFileIsTheOldOneUntilTheNewOneIsCommitted) {
    const test_support::TempDir dir;
    const fs::path file = dir.path() / "summary.abc";
    write(file, "old");
    {
        FileReplacement r;
        ASSERT_EQ(r.begin(file), 0);
        ASSERT_EQ(r.write("new "), 0);
        ASSERT_EQ(r.write("text"), 0);
        EXPECT_EQ(bytes_of(file), "old");
        // The new text must be readable from disk before the commit, not held back in a buffer.
        EXPECT_EQ(bytes_of(r.scratch_path()), "new text");
        EXPECT_EQ(r.scratch_path(), dir.path() / "summary.abc$");
    }  // not committed: abandoned
    EXPECT_EQ(bytes_of(file), "old");
    EXPECT_FALSE(fs::exists(dir.path() / "summary.abc$"));

    FileReplacement r;
    ASSERT_EQ(r.begin(file), 0);
    // Copies "old" into the scratch file first, so the next write lands after it instead of
    // replacing it.
    ASSERT_EQ(r.write_present_contents(), 0);
    ASSERT_EQ(r.write(" and more"), 0);
    ASSERT_EQ(r.commit(), 0);
    EXPECT_EQ(bytes_of(file), "old and more");
    EXPECT_FALSE(fs::exists(dir.path() / "summary.abc$"));
    // A file that is not there yet: present contents add nothing.
    ASSERT_EQ(r.begin(dir.path() / "fresh"), 0);
    ASSERT_EQ(r.write_present_contents(), 0);
    ASSERT_EQ(r.write("x"), 0);
    ASSERT_EQ(r.commit(), 0);
    EXPECT_EQ(bytes_of(dir.path() / "fresh"), "x");
}

TEST(FileReplacement, KeepsTheFilesPermissionsAndLinksAndWritesThroughNoPlantedLink) {
    const test_support::TempDir dir;
    const fs::path real = dir.path() / "paths.kml";
    write(real, "old");
    ::chmod(real.c_str(), 0640);
    const fs::path link = dir.path() / "link.kml";
    fs::create_symlink(real, link);
    // What a killed run left, and a link by the scratch file's name that points elsewhere.
    const fs::path elsewhere = dir.path() / "elsewhere";
    write(elsewhere, "not ours");
    fs::create_symlink(elsewhere, dir.path() / "paths.kml$");
    ASSERT_EQ(write_whole_file(link, "new"), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(bytes_of(real), "new");
    EXPECT_EQ(bytes_of(elsewhere), "not ours");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permission bits, so 0640 is compared alone.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A directory that is not there: an error, nothing made.
    EXPECT_EQ(write_whole_file(dir.path() / "no" / "file", "x"), "cannot write " + (dir.path() / "no" / "file").string() + ": No such file or directory");
}

}  // namespace
}  // namespace zelmar::platform
