/*
 * Splits a search into parts of about equal work and joins their output again. Each run works out
 * the cuts for itself from the same records and work figures, so the runs need no contact with
 * each other, but they must see the same elements. A run's settings and the elements' digest go
 * into one text line, which split_part later takes off the end of the part. The merge compares
 * these lines as plain text, so the wording, field order and number format of part_run_line are a
 * file format shared with split_part, run_fields and merge_occelmnt_parts.
 */
#include "search/search_shards.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "elements/asteroid_record.hpp"
#include "events/occelmnt.hpp"
#include "time/calendar.hpp"
#include "ui/number_text.hpp"

namespace zelmar::search {

namespace {

constexpr int kMostParts = 10000;
// How the line of a part's run begins: no line of an OCCELMNT record begins so.
constexpr std::string_view kPartRunMark = "#zelmar3 part ";

// The whole text must be a number: "12x" fails although value is by then 12, so value counts only
// after true. Five characters are enough for kMostParts and cannot overflow an int. A minus sign
// is read, and make_shard then refuses the negative number.
bool read_whole(std::string_view text, int& value) {
    if (text.empty() || text.size() > 5) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<SearchShard> make_shard(int part, int parts) {
    // With part at least 1 and parts not below part, parts needs no lower test of its own.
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
    return events::occelmnt_path(extension) + "-part" + std::to_string(shard.part) + "of" + std::to_string(shard.parts);
}

std::optional<SearchShard> part_of_file_name(std::string_view name) {
    // The last "-part" counts, so one inside the extension does no harm. "occelmnt.abc-part3of8"
    // leaves "3of8", which gives 3 and 8. With ".lock" after it the second number would be
    // "8.lock", which read_whole refuses, so a part's lock file is not taken for a part.
    const size_t at = name.rfind("-part");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = name.substr(at + 5);
    const size_t of = rest.find("of");
    int k = 0, n = 0;
    if (of == std::string_view::npos || !read_whole(rest.substr(0, of), k) || !read_whole(rest.substr(of + 2), n))
        return std::nullopt;
    return make_shard(k, n);
}

std::string elements_digest(platform::Files& files, const SearchRun& run) {
    // FNV-1a over the records' bytes.
    std::uint64_t hash = 14695981039346656037ull;
    platform::RecordFile file = elements::open_elements_file(files);
    std::string bytes;
    // Records count from 1, so a lower first index is raised. The order of the bytes matters to
    // the hash, and an empty range leaves it at its starting value.
    for (long index = std::max(1L, run.first_index); index <= run.last_index; ++index) {
        // A record the trap skipped reads as zeros, as the search reads it.
        (void)file.read(index, bytes);
        // The cast keeps bytes above 127 from being sign-extended where char is signed; otherwise
        // machines could disagree on the digest of the same file.
        for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    // Sixteen digits and the closing null; the zero padding keeps the length fixed.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Returns the line without a line end; split_part recognises it only once "\r\n" follows. "; "
// separates the fields, so no field may contain it.
std::string part_run_line(const SearchRun& run, const SearchShard& shard, std::string_view digest) {
    std::string extension = run.occelmnt_extension;
    while (!extension.empty() && extension.back() == ' ') extension.pop_back();
    // Drops the leading blank that decimal_text may give, so that the fields have single blanks.
    const auto plain = [](auto value) {
        const std::string text = ui::decimal_text(value);
        return text[0] == ' ' ? text.substr(1) : text;
    };
    return std::string(kPartRunMark) + std::to_string(shard.part) + " of " + std::to_string(shard.parts) +
           "; period JD " + plain(run.start_jd) + " to " + plain(run.end_jd) + "; records " +
           std::to_string(run.first_index) + " to " + std::to_string(run.last_index) + "; diameter " +
           plain(run.min_diameter_km) + " km; one-off star " + (run.use_one_off_catalogue ? "yes" : "no") +
           "; Delta T " + plain(run.delta_t_hours) + " h; extension \"" + extension + "\"; elements " +
           std::string(digest);
}

// The eccentricity test is written as a negated "less than" so that a NaN also takes the small
// cost. That cost is above zero, so even a list of nothing but such records has a total to divide
// by.
double search_work(const elements::AsteroidRecord& r, const SearchRun& run) {
    const double days = run.end_jd - run.start_jd;
    using elements::field_value;
    // The integration passes over these at once; only the record is read.
    if (field_value(r.equinox) != 2000 || !(field_value(r.eccentricity) < 0.9)) return 0.01;
    const double epoch = time::julian_day(static_cast<float>(field_value(r.epoch_year)),
                                          static_cast<float>(field_value(r.epoch_month)),
                                          static_cast<float>(field_value(r.epoch_day)));
    double to_period = std::fabs(run.start_jd - 10 - epoch);
    // An unusable epoch would otherwise give a NaN or a huge figure, which would spoil the total
    // in shard_records and with it the cuts of all parts.
    if (!std::isfinite(to_period) || to_period > 1e6) to_period = 1e6;
    // For a period of 360 days whose start lies 200 days after the epoch, to_period is 190 and the
    // work is (190 + 360 + 20) / 10 + 360 = 417.
    return (to_period + days + 20) / 10 + days;
}

// work must hold one figure, not negative, for each record in the same order; the middles then
// never fall, which keeps each part consecutive. Work of 10, 20, 30 and 40 in two parts has its
// middles at 0.05, 0.2, 0.45 and 0.8, so the first three records go to part 1 and the last to part
// 2. A part may be empty: a single record has its middle at 0.5 and goes to part 2 of 2.
std::vector<long> shard_records(const std::vector<long>& records, const std::vector<double>& work,
                                const SearchShard& shard) {
    double total = 0;
    for (double w : work) total += w;
    std::vector<long> part;
    double before = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        // With no work at all the records are shared out by their count instead.
        const double middle = total > 0 ? (before + work[i] / 2) / total : (i + 0.5) / static_cast<double>(records.size());
        // The limit catches a middle that rounding brings up to 1, which would give part N + 1.
        const int p = std::min(shard.parts, static_cast<int>(std::floor(middle * shard.parts)) + 1);
        if (p == shard.part) part.push_back(records[i]);
        // Added for records of other parts too, since the cuts depend on all the work before a
        // record.
        before += work[i];
    }
    return part;
}

std::vector<long> shard_records(platform::Files& files, const SearchRun& run, const std::vector<long>& records,
                                const SearchShard& shard) {
    platform::RecordFile file = elements::open_elements_file(files);
    std::vector<double> work;
    work.reserve(records.size());
    for (long index : records) work.push_back(search_work(elements::read_record(file, index), run));
    return shard_records(records, work, shard);
}

namespace {

// A part's text taken apart: its records, and what its last line says of its run.
struct PartText {
    std::string records;
    std::optional<SearchShard> says;  // the part number of its last line; none without the line
    std::string run;                  // the rest of the line: the run's fields, "; " between them
};

// Where no run line is recognised, the whole text stays in records and says is empty, so the
// caller can still test whether the records are whole.
PartText split_part(const std::string& text) {
    PartText part;
    part.records = text;
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return part;
    const size_t end = text.size() - 2;
    const size_t begin = end == 0 ? 0 : text.rfind("\r\n", end - 1);
    // The search for "\r\n" began before the final one, so it found the end of the line before.
    // Finding none means the text is a single line, as in a part without events.
    const size_t line_at = begin == std::string::npos ? 0 : begin + 2;
    const std::string_view line = std::string_view(text).substr(line_at, end - line_at);
    if (line.substr(0, kPartRunMark.size()) != kPartRunMark) return part;
    const std::string_view rest = line.substr(kPartRunMark.size());
    const size_t fields = rest.find("; ");
    const std::string_view number = rest.substr(0, fields);
    const size_t of = number.find(" of ");
    int k = 0, n = 0;
    if (of == std::string_view::npos || !read_whole(number.substr(0, of), k) || !read_whole(number.substr(of + 4), n))
        return part;
    part.says = make_shard(k, n);
    part.run = fields == std::string_view::npos ? std::string() : std::string(rest.substr(fields + 2));
    // The cut falls after the "\r\n" of the last record, so the records keep their line ends.
    part.records = text.substr(0, line_at);
    return part;
}

std::vector<std::string> run_fields(const std::string& run) {
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
        const size_t next = run.find("; ", at);
        fields.push_back(run.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) return fields;
        at = next + 2;
    }
}

// The number of records of a text of whole records; none when it ends inside one.
std::optional<long> whole_records(const std::string& text) {
    // A last line without its end is refused here, since the next part's first line would be
    // joined onto it. An empty text passes and counts as no records.
    if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)) return std::nullopt;
    events::OccelmntReader reader{platform::TextInput(text)};
    events::EventRecord event;
    long events = 0;
    events::OccelmntReader::Result r;
    while ((r = reader.next(event)) == events::OccelmntReader::Result::event) ++events;
    if (r == events::OccelmntReader::Result::cut_short) return std::nullopt;
    return events;
}

// What tells two runs apart: the first field that differs, as each has it.
std::string run_difference(const std::string& one, const std::string& other) {
    const std::vector<std::string> a = run_fields(one), b = run_fields(other);
    // Runs to the end of the longer list; a field that one side lacks counts as empty there. The
    // result reads like "diameter 24 km, not diameter 10 km".
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "", y = i < b.size() ? b[i] : "";
        if (x != y) return x + ", not " + y;
    }
    return {};
}

}  // namespace

// Each file passes all its checks before the next is opened, and the first failure returns at
// once. Writing starts only after the last check. On failure events may already hold a partial
// count, so error has to be looked at first.
MergedParts merge_occelmnt_parts(platform::Files& files, std::string_view extension,
                                 const std::vector<std::string>& part_files) {
    MergedParts merged;
    if (part_files.empty()) {
        merged.error = "no parts given";
        return merged;
    }
    // Ordered by part number, so the files may be given in any order.
    std::map<int, std::string> by_part;
    int parts = 0;
    std::string first_path, first_run;
    std::string wanted_extension(extension);
    while (!wanted_extension.empty() && wanted_extension.back() == ' ') wanted_extension.pop_back();
    for (const std::string& path : part_files) {
        const std::string name = std::filesystem::path(path).filename().string();
        const auto shard = part_of_file_name(name);
        if (!shard) {
            merged.error = path + ": not an OCCELMNT part (its name ends in -partKofN)";
            return merged;
        }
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
        platform::Failure unread;
        {
            // The guard lives only in this block, so the skipping trap covers the opening and
            // nothing after it.
            const platform::TrapGuard skip(files, platform::skipping_trap());
            unread = files.open_named_input(path, input);
        }
        if (unread) {
            merged.error = "cannot read " + path;
            return merged;
        }
        // The line of its run comes last, once every asteroid of the part was searched: a part
        // without it was stopped or killed part way (or left by an earlier version).
        PartText part = split_part(input.contents());
        const std::string again = ": run part " + std::to_string(shard->part) + " of " + std::to_string(parts) + " again";
        // Whole records only: a part cut short would put every reader out of step.
        const std::optional<long> events = whole_records(part.records);
        if (!events) {
            merged.error = path + ": its last record is cut short" + again;
            return merged;
        }
        if (!part.says) {
            merged.error = path + ": it does not end with the line of the run that wrote it, so its run did not finish" + again;
            return merged;
        }
        // Catches a renamed file, whose records would otherwise be joined in the wrong place.
        if (part.says->part != shard->part || part.says->parts != shard->parts) {
            merged.error = path + ": its last line says it is part " + std::to_string(part.says->part) + " of " +
                           std::to_string(part.says->parts);
            return merged;
        }
        // The first part to get this far sets the run the others must match. split_part has taken
        // the part number off, so parts of one run have equal text here.
        if (first_path.empty()) {
            first_path = path;
            first_run = part.run;
        } else if (part.run != first_run) {
            merged.error = path + " and " + first_path + " are parts of different runs (" +
                           run_difference(part.run, first_run) + "): run part " + std::to_string(shard->part) +
                           " of " + std::to_string(parts) + " again, or the others";
            return merged;
        }
        // Must be spelled as part_run_line writes it; both cut trailing blanks, so a blank
        // extension gives extension "" on either side.
        const std::string ext_field = "extension \"" + wanted_extension + "\"";
        const std::vector<std::string> fields = run_fields(part.run);
        if (std::find(fields.begin(), fields.end(), ext_field) == fields.end()) {
            std::string theirs = "another extension";
            for (const std::string& f : fields)
                if (f.rfind("extension ", 0) == 0) theirs = f;
            merged.error = path + ": a part of a run with " + theirs + ", not the " + ext_field + " of --ext";
            return merged;
        }
        merged.events += *events;
        by_part[shard->part] = std::move(part.records);
    }
    // Part numbers lie between 1 and parts and none is there twice, so looking for gaps is enough.
    for (int k = 1; k <= parts; ++k)
        if (!by_part.count(k)) {
            merged.error = "part " + std::to_string(k) + " of " + std::to_string(parts) + " is missing";
            return merged;
        }

    std::string joined;
    // No separator is needed: whole_records has made sure that each text is empty or ends with
    // "\r\n".
    for (const auto& [k, text] : by_part) joined += text;
    // Joined beside the file and put in its place: a kill part way leaves it as it was.
    const bool fresh = wanted_extension.empty();
    const std::string target = events::occelmnt_path(extension);
    if (const platform::Failure failure =
            fresh ? files.write_file_safely(target, joined) : files.append_file_safely(target, joined)) {
        merged.error = "write " + failure.message();
        return merged;
    }
    merged.parts = parts;
    return merged;
}

}  // namespace zelmar::search
