/*
 * Divides the qualifying asteroids among the parts by expected work, and joins the finished parts
 * into one OCCELMNT. Each run works out the whole division for itself, so all N runs need the same
 * range, period, N and asteroid.dat; otherwise asteroids could be left out or searched twice. The
 * part number travels in the file name: occelmnt_part_path writes it, part_of_file_name reads it
 * back, and the merge orders by it.
 */
#include "search/search_shards.hpp"

#include <charconv>
#include <cmath>
#include <map>

#include "elements/asteroid_record.hpp"
#include "search/occelmnt.hpp"
#include "time/calendar.hpp"

namespace zelmar::search {

namespace {

constexpr int kMostParts = 10000;

bool read_whole(std::string_view text, int& value) {
    // Five characters are enough for 10000 and too few to overflow an int. A minus sign gets
    // through from_chars and is turned away by make_shard; the test of end refuses trailing text
    // such as "3x".
    if (text.empty() || text.size() > 5) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<SearchShard> make_shard(int part, int parts) {
    if (part < 1 || parts < part || parts > kMostParts) return std::nullopt;
    return SearchShard{part, parts};
}

}  // namespace

std::optional<SearchShard> parse_shard(std::string_view text) {
    const size_t slash = text.find('/');
    int k = 0, n = 0;
    if (slash == std::string_view::npos || !read_whole(text.substr(0, slash), k) || !read_whole(text.substr(slash + 1), n))
        return std::nullopt;
    return make_shard(k, n);
}

std::string occelmnt_part_path(std::string_view extension, const SearchShard& shard) {
    return occelmnt_path(extension) + "-part" + std::to_string(shard.part) + "of" + std::to_string(shard.parts);
}

std::optional<SearchShard> part_of_file_name(std::string_view name) {
    // The last "-part" counts, so the same letters earlier in the name do no harm.
    // "occelmnt.abc-part3of8" leaves "3of8", read as 3 and 8.
    const size_t at = name.rfind("-part");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = name.substr(at + 5);
    const size_t of = rest.find("of");
    int k = 0, n = 0;
    if (of == std::string_view::npos || !read_whole(rest.substr(0, of), k) || !read_whole(rest.substr(of + 2), n))
        return std::nullopt;
    return make_shard(k, n);
}

double search_work(const elements::AsteroidRecord& r, const SearchRun& run) {
    const double days = run.end_jd - run.start_jd;
    using elements::field_value;
    // The integration passes over these at once; only the record is read.
    if (field_value(r.equinox) != 2000 || !(field_value(r.eccentricity) < 0.9)) return 0.01;
    const double epoch = time::julian_day(static_cast<float>(field_value(r.epoch_year)),
                                          static_cast<float>(field_value(r.epoch_month)),
                                          static_cast<float>(field_value(r.epoch_day)));
    double to_period = std::fabs(run.start_jd - 10 - epoch);
    // The cap also catches an epoch that gives no finite day: a NaN or infinity here would enter
    // the total and upset the place of every record, not just this one.
    if (!std::isfinite(to_period) || to_period > 1e6) to_period = 1e6;
    // With 1000 days from the epoch to the start and a period of 100 days: (1000 + 100 + 20) / 10
    // + 100 = 212.
    return (to_period + days + 20) / 10 + days;
}

std::vector<long> shard_records(const std::vector<long>& records, const std::vector<double>& work,
                                const SearchShard& shard) {
    double total = 0;
    for (double w : work) total += w;
    std::vector<long> part;
    double before = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        // Work of 1, 1 and 2 has its middles at 0.125, 0.375 and 0.75 of the total, so with two
        // parts the first two records go to part 1 and the third to part 2. A part may come out
        // empty: a single record cut three ways falls in part 2. Without any work the records are
        // divided by count.
        const double middle = total > 0 ? (before + work[i] / 2) / total : (i + 0.5) / static_cast<double>(records.size());
        // The min keeps a middle that rounds up to 1 in the last part.
        const int p = std::min(shard.parts, static_cast<int>(std::floor(middle * shard.parts)) + 1);
        if (p == shard.part) part.push_back(records[i]);
        before += work[i];
    }
    return part;
}

std::vector<long> shard_records(platform::Files& files, const SearchRun& run, const std::vector<long>& records,
                                const SearchShard& shard) {
    platform::RecordFile file;
    files.open_record_file(elements::kElementsFile, elements::kAsteroidRecordLength, file);
    std::vector<double> work;
    work.reserve(records.size());
    // Every qualifying record is read, not only the part's own, because the cuts depend on the
    // total.
    for (long index : records) work.push_back(search_work(elements::read_record(file, index), run));
    return shard_records(records, work, shard);
}

MergedParts merge_occelmnt_parts(platform::Files& files, std::string_view extension,
                                 const std::vector<std::string>& part_files) {
    MergedParts merged;
    if (part_files.empty()) {
        merged.error = "no parts given";
        return merged;
    }
    std::map<int, std::string> by_part;
    int parts = 0;
    for (const std::string& path : part_files) {
        const std::string name = std::filesystem::path(path).filename().string();
        const auto shard = part_of_file_name(name);
        if (!shard) {
            merged.error = path + ": not an OCCELMNT part (its name ends in -partKofN)";
            return merged;
        }
        // parts is 0 until the first file sets it; every later file must agree.
        if (parts && shard->parts != parts) {
            merged.error = path + ": a part of " + std::to_string(shard->parts) + ", the others are parts of " +
                           std::to_string(parts);
            return merged;
        }
        parts = shard->parts;
        if (by_part.count(shard->part)) {
            merged.error = "part " + std::to_string(shard->part) + " of " + std::to_string(parts) + " is given twice";
            return merged;
        }
        platform::TextInput input;
        const platform::ErrorTrap trap = files.trap();
        // The caller's trap is set aside for this one open, so that a failure comes back as a code
        // and can be reported with the path.
        files.set_trap([](int) { return platform::TrapAnswer::skip; });
        const int code = files.open_named_input(path, input);
        files.set_trap(trap);
        if (code != 0) {
            merged.error = "cannot read " + path;
            return merged;
        }
        std::string text = input.contents();
        // Whole records only: a part cut short would put every reader out of step.
        OccelmntReader reader{platform::TextInput(text)};
        EventRecord event;
        long events = 0;
        OccelmntReader::Result r;
        while ((r = reader.next(event)) == OccelmntReader::Result::event) ++events;
        // An empty part passes, since its asteroids may have given no event. Any other must end in
        // CR LF, or the next part's first line would run on from its last.
        const bool whole_lines = text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
        if (r == OccelmntReader::Result::cut_short || !whole_lines) {
            merged.error = path + ": its last record is cut short";
            return merged;
        }
        merged.events += events;
        by_part[shard->part] = std::move(text);
    }
    // Duplicates and numbers above N were refused earlier, so finding 1 to N here proves the set
    // complete. OCCELMNT is opened only after this.
    for (int k = 1; k <= parts; ++k)
        if (!by_part.count(k)) {
            merged.error = "part " + std::to_string(k) + " of " + std::to_string(parts) + " is missing";
            return merged;
        }

    const bool fresh = extension.find_first_not_of(' ') == std::string_view::npos;
    platform::TextOutput out;
    if (const int code = open_occelmnt_for_writing(files, extension, !fresh, out)) {
        merged.error = "open " + occelmnt_path(extension) + ": error " + std::to_string(code);
        return merged;
    }
    // The map runs in order of part number, whatever order the files were given in, and part 10
    // follows part 9 rather than part 1.
    for (const auto& [k, text] : by_part)
        if (const int code = out.print(text)) {
            merged.error = "write " + occelmnt_path(extension) + ": error " + std::to_string(code);
            return merged;
        }
    if (const int code = out.create_pending()) {
        merged.error = "write " + occelmnt_path(extension) + ": error " + std::to_string(code);
        return merged;
    }
    // Set only on success; after an error events may already hold a count, so error is what tells
    // the outcome.
    merged.parts = parts;
    return merged;
}

}  // namespace zelmar::search
