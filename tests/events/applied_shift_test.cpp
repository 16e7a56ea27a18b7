// The path shift that `zelmar3 correct --apply` keeps beside OCCELMNT for the commands.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "events/applied_shift.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::events {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each \r\n as it stands, so the comparison with the expected file text covers
// the line ends too.
std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ".####" made a sigma of an Earth radius or more "%1.0776", which read as 0: the 1-sigma
// lines were gone; "+#.###" made a shift of 12.5 "+2.500". Every value comes back as written.
TEST(AppliedShift, EveryValueIsReadBackAsItWasWritten) {
    test_support::TempDir dir;
    // The shift file goes into this directory under the name pathshft, with the extension passed
    // to the write and read calls.
    fs::create_directories(dir.path() / "asteroid");
    platform::Files files(dir.path());
    const struct { float shift_x, shift_y, sigma_x, sigma_y; } cases[] = {
        {0.123f, -0.045f, 0.045f, 0.02f},
        {0.5f, 0.25f, 1.0776f, 10.776f},
        {12.5f, -37.25f, 123.5f, 1e6f},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The blanks around the date belong to the text and must survive the round trip.
        const AppliedShift written{4, " 2023 Mar 7 ", c.shift_x, c.shift_y, c.sigma_x, c.sigma_y};
        ASSERT_EQ(write_applied_shift(files, "ext", written).code(), 0);
        const auto read = read_applied_shift(files, "ext");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->asteroid_number, 4);
        EXPECT_EQ(read->date_text, " 2023 Mar 7 ");
        // The comparison is exact, so the written digits must be enough to give back the very same
        // float, from 0.02 up to 1e6.
        EXPECT_EQ(read->shift_x, c.shift_x);
        EXPECT_EQ(read->shift_y, c.shift_y);
        EXPECT_EQ(read->sigma_x, c.sigma_x);
        EXPECT_EQ(read->sigma_y, c.sigma_y);
        EXPECT_EQ(bytes_of(dir.path() / "asteroid" / "pathshft.ext").find('%'), std::string::npos);
    }
    ASSERT_EQ(write_applied_shift(files, "ext", {4, " 2023 Mar 7 ", 0.123f, -0.045f, 0.045f, 1.25f}).code(), 0);
    // Pins the layout: a key, one blank and the value on each line, with no zero before the point
    // and no plus sign. The second blank after "date" is the first character of the date text
    // itself.
    EXPECT_EQ(bytes_of(dir.path() / "asteroid" / "pathshft.ext"),
              "asteroid 4\r\ndate  2023 Mar 7 \r\nshift_x .123\r\nshift_y -.045\r\nsigma_x .045\r\nsigma_y 1.25\r\n");
}

TEST(AppliedShift, FilesOfEarlierVersionsAreRead) {
    test_support::TempDir dir;
    fs::create_directories(dir.path() / "asteroid");
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before it is read. Its values carry a plus sign, trailing zeros and a
    // leading %, and %10.7760 must be read as 10.776.
    std::ofstream(dir.path() / "asteroid" / "pathshft.old", std::ios::binary)
        << "asteroid 4\r\ndate  2023 Mar 7 \r\nshift_x +0.123\r\nshift_y -0.045\r\nsigma_x .0450\r\nsigma_y %10.7760\r\n";
    platform::Files files(dir.path());
    const auto read = read_applied_shift(files, "old");
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->shift_x, 0.123f);
    EXPECT_FLOAT_EQ(read->shift_y, -0.045f);
    EXPECT_FLOAT_EQ(read->sigma_x, 0.045f);
    EXPECT_FLOAT_EQ(read->sigma_y, 10.776f);
}

}  // namespace
}  // namespace zelmar::events
