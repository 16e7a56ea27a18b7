/*
 * Runs two Files over one tree with the same DOS name redirected to a different scratch file in
 * each, and checks that each one's work on that name lands in its own file. The first test carries
 * one pair of files through record writes, queries, text input, appending and removal, so its
 * later steps depend on the bytes left by earlier ones. The others check the limits: neighbouring
 * names still reach the shared tree, and malformed names are refused.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/files.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::platform {
namespace {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two searches side by side on one tree, each with its own scratch files.
class RedirectTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(tree.path() / "asteroid");
        std::filesystem::create_directories(scratch.path() / "a");
        std::filesystem::create_directories(scratch.path() / "b");
        // The same name in both, with only the target differing. The target's directory exists,
        // but the file itself is made by the first open.
        ASSERT_TRUE(a.redirect("\\zelmar\\asteroid\\asteroid.pos", scratch.path() / "a" / "pos"));
        ASSERT_TRUE(b.redirect("\\zelmar\\asteroid\\asteroid.pos", scratch.path() / "b" / "pos"));
    }
    // The directories stand before a and b because members are initialised in order of
    // declaration, and both take tree.path().
    test_support::TempDir tree, scratch;
    Files a{tree.path()}, b{tree.path()};
};

TEST_F(RedirectTest, EachFilesWorksOnItsOwnCopyWhateverTheCaseOrSlash) {
    RecordFile fa, fb;
    ASSERT_EQ(a.open_record_file("\\zelmar\\asteroid\\asteroid.pos", 4, fa).code(), 0);
    ASSERT_EQ(b.open_record_file("/ZELMAR/Asteroid/ASTEROID.POS", 4, fb).code(), 0);
    EXPECT_FALSE(fa.write(1, "aaaa"));
    EXPECT_FALSE(fb.write(1, "bbbb"));
    // A second record in b alone gives the two files different sizes, 4 and 8 bytes, so a mix-up
    // shows in stat as well.
    EXPECT_FALSE(fb.write(2, "bbbb"));
    fa.close();
    fb.close();
    EXPECT_EQ(read_file(scratch.path() / "a" / "pos"), "aaaa");
    EXPECT_EQ(read_file(scratch.path() / "b" / "pos"), "bbbbbbbb");
    EXPECT_FALSE(std::filesystem::exists(tree.path() / "asteroid" / "asteroid.pos"));

    // Queries, text files and delete follow the redirect too.
    ASSERT_TRUE(a.stat("\\zelmar\\asteroid\\Asteroid.Pos"));
    EXPECT_EQ(a.stat("\\zelmar\\asteroid\\asteroid.pos")->size, 4u);
    // A name without the leading root directory must meet the same redirect.
    EXPECT_EQ(b.stat("asteroid\\asteroid.pos")->size, 8u);
    TextInput in;
    ASSERT_EQ(b.open_input("\\zelmar\\asteroid\\asteroid.pos", in).code(), 0);
    EXPECT_EQ(in.contents(), "bbbbbbbb");
    TextOutput out;
    // Opened to append: the four bytes of record 1 stay and "+" follows them.
    ASSERT_EQ(a.open_output("\\zelmar\\asteroid\\asteroid.pos", out, true).code(), 0);
    EXPECT_FALSE(out.print("+"));
    out.close();
    EXPECT_EQ(read_file(scratch.path() / "a" / "pos"), "aaaa+");
    ASSERT_EQ(a.remove("\\zelmar\\asteroid\\asteroid.pos").code(), 0);
    EXPECT_FALSE(a.exists("\\zelmar\\asteroid\\asteroid.pos"));
    EXPECT_TRUE(b.exists("\\zelmar\\asteroid\\asteroid.pos"));
}

TEST_F(RedirectTest, OtherFilesOfTheTreeAreShared) {
    TextOutput out;
    ASSERT_EQ(a.open_output("\\zelmar\\asteroid\\asteroid.tmp", out).code(), 0);
    EXPECT_FALSE(out.print("shared"));
    out.close();
    TextInput in;
    ASSERT_EQ(b.open_input("\\zelmar\\asteroid\\ASTEROID.TMP", in).code(), 0);
    EXPECT_EQ(in.contents(), "shared");
    // A name next to the redirected one, and one in another directory, are not redirected.
    EXPECT_EQ(*a.native("\\zelmar\\asteroid\\asteroid.po"), tree.path() / "asteroid" / "asteroid.po");
    EXPECT_EQ(*a.native("\\zelmar\\planets\\asteroid.pos"), tree.path() / "planets" / "asteroid.pos");
}

TEST_F(RedirectTest, ARefusedNameIsNotRedirected) {
    // An empty name, a directory with no file name, a step upwards and a doubled separator.
    for (const char* name : {"", "\\zelmar\\", "\\zelmar\\asteroid\\..\\asteroid.dat", "\\zelmar\\asteroid\\\\x"})
        EXPECT_FALSE(a.redirect(name, scratch.path() / "x")) << name;
    EXPECT_FALSE(a.native("\\zelmar\\asteroid\\..\\asteroid.dat"));
}

}  // namespace
}  // namespace zelmar::platform
