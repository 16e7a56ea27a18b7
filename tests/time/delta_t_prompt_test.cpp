/*
 * Runs the Delta T lookup with its console prompt on a scripted platform whose root is a temporary
 * directory. A test writes deltat.dat there, gives the keys the user would type, and then checks
 * the returned seconds and the text left on the screen. The file must be written before the call,
 * since a missing or empty one is fatal.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"
#include "time/delta_t_prompt.hpp"

namespace zelmar::time {
namespace {

class DeltaTPromptTest : public ::testing::Test {
protected:
    // Binary mode keeps the CR LF pairs as given. The stream is a temporary, so the file is closed
    // and complete when this statement ends.
    void write_table(const std::string& text) { std::ofstream(root.path() / "deltat.dat", std::ios::binary) << text; }
    test_support::TempDir root;
};

TEST_F(DeltaTPromptTest, AYearInTheFileIsTakenFromIt) {
    write_table("1999, 64\r\n2000, 65\r\n");
    // No keys are scripted, so both years must be answered from the file alone.
    auto p = test_support::scripted_platform(root.path(), "");
    EXPECT_EQ(delta_t_for_year(*p, 2000), 65);
    EXPECT_EQ(delta_t_for_year(*p, 1999), 64);
}

TEST_F(DeltaTPromptTest, AYearNotInTheFileIsAskedFor) {
    write_table("1999, 64\r\n2000, 65\r\n");
    auto p = test_support::scripted_platform(root.path(), "66.5{ENTER}");
    EXPECT_FLOAT_EQ(delta_t_for_year(*p, 2001), 66.5f);
    // The two blanks after the number belong to the comparison: nothing else may stand right
    // behind the typed value.
    EXPECT_EQ(p->console.row_text(8).substr(25, 13), "DeltaT 66.5  ");
    // Not stored: the file is as it was.
    std::ifstream in(root.path() / "deltat.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1999, 64\r\n2000, 65\r\n");
}

TEST_F(DeltaTPromptTest, ATypedTextThatIsNoNumberGivesZero) {
    write_table("1999 64");
    auto p = test_support::scripted_platform(root.path(), "abc{ENTER}");
    EXPECT_EQ(delta_t_for_year(*p, 2001), 0);
}

TEST_F(DeltaTPromptTest, ADamagedValueIsNamedAndAskedFor) {
    write_table("2023, 69.2\r\n2024, nan\r\n");
    auto p = test_support::scripted_platform(root.path(), "69.3{ENTER}");
    EXPECT_FLOAT_EQ(delta_t_for_year(*p, 2024), 69.3f);
    // The first 55 columns hold the file, line, value and year. The message has to stay on the
    // screen together with the prompt two rows below.
    EXPECT_EQ(p->console.row_text(6).substr(0, 55), "\\zelmar\\deltat.dat line 2: Delta T \"nan\" of 2024 is not");
    EXPECT_EQ(p->console.row_text(8).substr(25, 13), "DeltaT 69.3  ");
}

TEST_F(DeltaTPromptTest, AMissingOrEmptyFileIsFatal) {
    auto p = test_support::scripted_platform(root.path(), "");
    // No table has been written yet, so this is the missing file; the second call meets an
    // existing file of zero bytes.
    EXPECT_THROW(delta_t_for_year(*p, 2000), platform::FatalError);
    write_table("");
    EXPECT_THROW(delta_t_for_year(*p, 2000), platform::FatalError);
}

}  // namespace
}  // namespace zelmar::time
