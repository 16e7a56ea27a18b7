#include "elements/elements_sort.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "elements/asteroid_number.hpp"
#include "elements/asteroid_record.hpp"
#include "elements/elements_lock.hpp"
#include "ui/number_text.hpp"
#include "ui/screen.hpp"

namespace zelmar::elements {

namespace {

constexpr const char* kSortedCopy = "\\zelmar\\asteroid\\ASTEROID.SRT";
constexpr const char* kOldScratch = "\\zelmar\\asteroid\\ASTEROID.DTA";
constexpr const char* kElements = "\\zelmar\\asteroid\\ASTEROID.DAT";

// The sort key of a record: its number (plain or packed) rounded to a whole number. Keys are
// 64-bit, so every number the 5-character field can hold sorts correctly.
long long sort_key(const std::string& number_field) {
    const double v = std::nearbyint(asteroid_number_value(number_field));
    if (!(v == v)) return 0;
    if (v >= 9.0e18) return std::numeric_limits<long long>::max();
    if (v <= -9.0e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

void report_failure(platform::Platform& p, const std::string& what, int code) {
    platform::Console& con = p.console;
    const std::string text = "The sort failed: " + what + " (error" + ui::decimal_text(static_cast<float>(code)) + ", " +
                             platform::error_meaning(code) + ").";
    // Further left when a long reason would run past the 80th column.
    const int column = std::clamp(81 - static_cast<int>(text.size()), 1, 20);
    ui::print_at(con, 23, column, text, 12, 0);
    ui::print_at(con, 25, 20, "The file of elements has not been changed.", 12, 0);
    ui::print_at(con, 27, 20, "Press any key to continue", 3, 0);
    p.wait_key();
}

}  // namespace

void exchange_sort(std::vector<long long>& keys, std::vector<long>& index) {
    const long n = static_cast<long>(keys.size());
    const long m = n - 1;
    // m / 2 is 0 for two records, which would leave them unsorted; every other size starts
    // with the gap as before.
    long gap = m == 1 ? 1 : m / 2;
    while (gap > 0) {
        long limit = m - gap;
        long last;
        do {
            last = 0;
            for (long i = 0; i <= limit; ++i) {
                if (keys[static_cast<size_t>(i)] > keys[static_cast<size_t>(i + gap)]) {
                    std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(i + gap)]);
                    std::swap(index[static_cast<size_t>(i)], index[static_cast<size_t>(i + gap)]);
                    last = i;
                }
            }
            limit = last - gap;
        } while (last != 0);
        gap /= 2;
    }
}

void remove_stale_sorted_copy(platform::Files& files) {
    if (!files.exists(kSortedCopy)) return;
    // Only when no sort can be running: one that is holds the lock exclusive, and its copy is
    // not stale. A shared hold is enough, and lets the searches of other programs go on.
    platform::DirectoryLock lock;
    std::string holders;
    if (try_lock_elements(files, platform::LockMode::shared, lock, holders) != platform::LockResult::taken) return;
    const platform::TrapGuard skip(files, platform::skipping_trap());
    // A tree the user may only read keeps it: the copy is stale, never read, and tried again at
    // the next start.
    (void)files.remove(kSortedCopy);
}

namespace {

// The step of the sort that failed, and how.
struct SortFailure {
    std::string what;
    platform::Failure failure;
};

// Steps 1 to 5 of the sort, each failure answered by the trap armed: the first that fails
// ends the sort with the file of elements as it was.
std::optional<SortFailure> sort_records(platform::Files& files) {
    // 1. The records and their keys, in one pass over the file.
    platform::TextInput original;
    if (files.open_input(kElements, original)) {
        // A missing file is created empty, as the random-access open of the file does.
        platform::RecordFile created;
        if (platform::Failure f = files.open_record_file(kElements, kAsteroidRecordLength, created))
            return SortFailure{"open asteroid.dat", std::move(f)};
        created.close();
        if (platform::Failure f = files.open_input(kElements, original)) return SortFailure{"read asteroid.dat", std::move(f)};
    }
    const std::string& bytes = original.contents();
    const long n = static_cast<long>(bytes.size() / kAsteroidRecordLength);
    std::vector<long long> keys(static_cast<size_t>(n));
    std::vector<long> index(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        index[static_cast<size_t>(i)] = i + 1;
        keys[static_cast<size_t>(i)] =
            sort_key(bytes.substr(static_cast<size_t>(i) * kAsteroidRecordLength, 5));
    }

    // 2. The order.
    exchange_sort(keys, index);

    // 3. The sorted copy beside the file; an incomplete last record stays at the end.
    std::string sorted;
    sorted.reserve(bytes.size());
    for (long i = 0; i < n; ++i)
        sorted.append(bytes, static_cast<size_t>(index[static_cast<size_t>(i)] - 1) * kAsteroidRecordLength,
                      kAsteroidRecordLength);
    sorted.append(bytes, static_cast<size_t>(n) * kAsteroidRecordLength, std::string::npos);
    {
        platform::TextOutput copy;
        if (platform::Failure f = files.open_output(kSortedCopy, copy)) return SortFailure{"create the sorted copy", std::move(f)};
        if (platform::Failure f = copy.print(sorted)) return SortFailure{"write the sorted copy", std::move(f)};
        copy.close();
    }
    if (platform::Failure f = files.sync(kSortedCopy)) return SortFailure{"write the sorted copy to disk", std::move(f)};

    // 4. Read back whole before it may replace anything.
    platform::TextInput check;
    if (platform::Failure f = files.open_input(kSortedCopy, check)) return SortFailure{"read back the sorted copy", std::move(f)};
    if (check.contents() != sorted)
        return SortFailure{"the sorted copy does not read back as written",
                           platform::Failure::file(platform::err::kDeviceIo, kSortedCopy)};

    // 5. The sorted file takes the place of the old one in one step. A scratch file of an
    // earlier program that stays is no matter: the replace does not need its name.
    if (files.exists(kOldScratch)) (void)files.remove(kOldScratch);
    if (platform::Failure f = files.replace(kSortedCopy, kElements)) return SortFailure{"put the sorted file in place", std::move(f)};
    return std::nullopt;
}

}  // namespace

void sort_elements_file(platform::Platform& p) {
    // No search may read the file while it is replaced, and no other sort or editor change it.
    platform::DirectoryLock lock;
    if (!lock_elements(p, platform::LockMode::exclusive, lock)) return;
    platform::Console& con = p.console;
    con.set_colour(7, 0);
    con.clear();
    ui::print_at(con, 20, 30, "Sorting File of Elements", 30, 0);
    p.refresh();

    // Failures are this operation's own business: each is noted, and the file is left alone.
    std::optional<SortFailure> failed;
    {
        const platform::TrapGuard skip(p.files, platform::skipping_trap());
        failed = sort_records(p.files);
        // A copy that stays is removed at the next start (remove_stale_sorted_copy).
        if (failed && p.files.stat(kSortedCopy)) (void)p.files.remove(kSortedCopy);
    }
    // Shown under the caller's trap again: the wait for a key may meet the printer.
    if (failed) report_failure(p, failed->what, failed->failure.code());
}

}  // namespace zelmar::elements
