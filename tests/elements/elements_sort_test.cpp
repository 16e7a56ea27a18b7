#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <random>

#include "elements/asteroid_record.hpp"
#include "elements/elements_sort.hpp"
#include "test_support/as_other_user.hpp"
#include "test_support/scripted_platform.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::elements {
namespace {

std::string record_bytes(const std::string& number, int tag) {
    AsteroidRecord r;
    r.number = fit_field(number, 5);
    r.name = fit_field("Record " + std::to_string(tag), 15);
    return encode_record(r);
}

class SortTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(root.path() / "asteroid"); }
    std::filesystem::path file() const { return root.path() / "asteroid" / "asteroid.dat"; }
    void write(const std::string& bytes) { std::ofstream(file(), std::ios::binary) << bytes; }
    std::string read() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The number fields of the file, in order.
    std::vector<std::string> numbers() const {
        const std::string bytes = read();
        std::vector<std::string> out;
        for (size_t i = 0; i + 128 <= bytes.size(); i += 128) out.push_back(bytes.substr(i, 5));
        return out;
    }
    void sort(const std::string& keys = "") {
        auto p = test_support::scripted_platform(root.path(), keys);
        try {
            sort_elements_file(*p);
        } catch (const platform::ScriptEnded&) {
            screen = p->console.screen_utf8();
            return;
        }
        screen = p->console.screen_utf8();
    }
    test_support::TempDir root;
    std::string screen;
};

TEST(ExchangeSort, OrdersKeysAndMovesTheIndexWithThem) {
    std::vector<long long> keys = {5, 3, 9, 1, 3, 0, 70000};
    std::vector<long> index = {1, 2, 3, 4, 5, 6, 7};
    exchange_sort(keys, index);
    EXPECT_EQ(keys, (std::vector<long long>{0, 1, 3, 3, 5, 9, 70000}));
    EXPECT_EQ(index[0], 6);
    EXPECT_EQ(index[1], 4);
    EXPECT_EQ(index[6], 7);
    // The passes decide the order of equal keys: here the two 3s come out as records 2 then 5.
    EXPECT_EQ(index[2], 2);
    EXPECT_EQ(index[3], 5);
}

// The passes as the sort made them before two records were sorted too: from m / 2 down.
std::vector<long> earlier_order(std::vector<long long> keys) {
    std::vector<long> index(keys.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<long>(i) + 1;
    const long m = static_cast<long>(keys.size()) - 1;
    for (long gap = m / 2; gap > 0; gap /= 2) {
        long limit = m - gap, last;
        do {
            last = 0;
            for (long i = 0; i <= limit; ++i)
                if (keys[static_cast<size_t>(i)] > keys[static_cast<size_t>(i + gap)]) {
                    std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(i + gap)]);
                    std::swap(index[static_cast<size_t>(i)], index[static_cast<size_t>(i + gap)]);
                    last = i;
                }
            limit = last - gap;
        } while (last != 0);
    }
    return index;
}

TEST(ExchangeSort, SmallFilesOfEverySizeAreSortedAndOnlyTwoRecordsChangeTheirOrder) {
    // Every file of 0 to 7 records with keys from {1, 2, 3} (sorted, reversed, equal keys, ...).
    for (size_t n = 0; n <= 7; ++n) {
        size_t combinations = 1;
        for (size_t i = 0; i < n; ++i) combinations *= 3;
        for (size_t c = 0; c < combinations; ++c) {
            std::vector<long long> keys(n);
            for (size_t i = 0, rest = c; i < n; ++i, rest /= 3) keys[i] = static_cast<long long>(rest % 3) + 1;
            std::vector<long long> sorted = keys;
            std::vector<long> index(n);
            for (size_t i = 0; i < n; ++i) index[i] = static_cast<long>(i) + 1;
            exchange_sort(sorted, index);
            std::string shown;
            for (long long k : keys) shown += std::to_string(k);
            EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end())) << n << " records " << shown;
            for (size_t i = 0; i < n; ++i) EXPECT_EQ(sorted[i], keys[static_cast<size_t>(index[i] - 1)]) << shown;
            if (n != 2) {
                EXPECT_EQ(index, earlier_order(keys)) << "the order of " << shown << " changed";
            }
        }
    }
    const struct { std::vector<long long> keys; std::vector<long> index; } two[] = {
        {{2, 1}, {2, 1}},  // exchanged: before, left as it was
        {{1, 2}, {1, 2}},
        {{1, 1}, {1, 2}},  // equal keys are never exchanged
    };
    for (const auto& c : two) {
        std::vector<long long> keys = c.keys;
        std::vector<long> index = {1, 2};
        exchange_sort(keys, index);
        EXPECT_EQ(index, c.index) << c.keys[0] << " " << c.keys[1];
    }
}

TEST_F(SortTest, AFileOfTwoRecordsIsSorted) {
    // The first pass's gap was 0 for two records: the file came back unsorted.
    write(record_bytes("433", 1) + record_bytes("1", 2));
    sort();
    EXPECT_EQ(read(), record_bytes("1", 2) + record_bytes("433", 1));
}

TEST_F(SortTest, UnsortedBecomesSortedWithBlankNumbersFirst) {
    write(record_bytes("433", 1) + record_bytes("1", 2) + record_bytes("", 3) + record_bytes("17", 4) +
          record_bytes("2", 5));
    sort();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"     ", "1    ", "2    ", "17   ", "433  "}));
    EXPECT_NE(screen.find("Sorting File of Elements"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "asteroid" / "asteroid.srt"));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "asteroid" / "asteroid.dta"));
}

TEST_F(SortTest, PlainAndPackedNumbersSortByTheirValue) {
    // As text, "A0000" sorts before "a0000" and both before "~0000" but after every digit;
    // by value 99999 < A0000 (100000) < D6199 (136199) < Z9999 < a0000 < z9999 < ~0000.
    write(record_bytes("~0000", 1) + record_bytes("a0000", 2) + record_bytes("D6199", 3) +
          record_bytes("99999", 4) + record_bytes("z9999", 5) + record_bytes("A0000", 6) +
          record_bytes("433", 7) + record_bytes("Z9999", 8) + record_bytes("~zzzz", 9) + record_bytes("", 10));
    sort();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"     ", "433  ", "99999", "A0000", "D6199", "Z9999", "a0000",
                                                   "z9999", "~0000", "~zzzz"}));
}

TEST_F(SortTest, ASortedFileIsRewrittenUnchanged) {
    std::string bytes;
    for (int i = 1; i <= 50; ++i) bytes += record_bytes(std::to_string(i * 7), i);
    write(bytes);
    sort();
    EXPECT_EQ(read(), bytes);
}

TEST_F(SortTest, AnEmptyFileStaysEmpty) {
    write("");
    sort();
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_EQ(read(), "");
}

TEST_F(SortTest, LargeFilesAndNumbersBeyondSixteenBits) {
    // More records than the old arrays held, numbers up to the field's 99999.
    std::vector<int> numbers_in(12000);
    for (int i = 0; i < 12000; ++i) numbers_in[static_cast<size_t>(i)] = 1 + i * 8;  // up to 95993
    std::mt19937 rng(42);
    std::shuffle(numbers_in.begin(), numbers_in.end(), rng);
    std::string bytes;
    for (size_t i = 0; i < numbers_in.size(); ++i) bytes += record_bytes(std::to_string(numbers_in[i]), static_cast<int>(i));
    bytes += "partial";  // an incomplete last record is kept at the end
    write(bytes);
    sort();
    const std::string after = read();
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after.substr(after.size() - 7), "partial");
    double previous = -1;
    for (size_t i = 0; i + 128 <= after.size(); i += 128) {
        const double n = field_value(after.substr(i, 5));
        ASSERT_GT(n, previous) << "at record " << i / 128 + 1;
        previous = n;
    }
    // Each record moved whole: the name still belongs to its number.
    platform::Files files(root.path());
    EXPECT_EQ(find_record_by_number(files, 95993), 12000);
}

TEST_F(SortTest, AFailureMidWayLeavesTheFileByteIdentical) {
    std::string bytes;
    for (int i = 0; i < 4000; ++i) bytes += record_bytes(std::to_string(4000 - i), i);
    write(bytes);
    // A child process whose files may not grow past 100 kB: writing the sorted copy fails
    // part of the way through, as on a full disk.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100 * 1024, 100 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto p = test_support::scripted_platform(root.path(), "");
        try {
            sort_elements_file(*p);
        } catch (const platform::ScriptEnded&) {
            // The failure was reported and the sort waited for a key.
            const std::string s = p->console.screen_utf8();
            _exit(s.find("The file of elements has not been changed.") != std::string::npos ? 3 : 4);
        } catch (...) {
            _exit(5);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the failure was not reported on the screen";
    EXPECT_EQ(read(), bytes);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "asteroid" / "asteroid.srt"));
}

TEST_F(SortTest, AnUnwritableCopyLeavesTheFileAlone) {
    const std::string bytes = record_bytes("9", 1) + record_bytes("3", 2);
    write(bytes);
    std::filesystem::create_directories(root.path() / "asteroid" / "asteroid.srt");  // in the way
    sort();
    EXPECT_EQ(read(), bytes);
    EXPECT_NE(screen.find("The sort failed"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(root.path() / "asteroid" / "asteroid.srt"));
}

TEST_F(SortTest, ATreeTheUserMayOnlyReadIsLeftAsItWasAndTheRefusalNamed) {
    // Before, the code shown was that of removing the copy that was never made (53).
    const std::string bytes = record_bytes("9", 1) + record_bytes("3", 2) + record_bytes("5", 3);
    write(bytes);
    test_support::make_tree_read_only_for_others(root.path());
    const std::string shown = test_support::as_user_nobody([&] {
        sort();
        return screen;
    });
    EXPECT_NE(shown.find("The sort failed: create the sorted copy (error 70, permission denied)."), std::string::npos)
        << shown;
    EXPECT_EQ(read(), bytes);
}

}  // namespace
}  // namespace zelmar::elements
