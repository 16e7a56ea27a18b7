/*
 * Turns the map's index and point records into bytes and back, picks the span of points to draw
 * for a record, and loads the map and the cities. The loaders fetch a whole file into memory and
 * only then decode or parse it, so the rest of the code touches no disk. Encoders and decoders
 * each spell out the field order, so a change to one must be made in the other and in the record
 * size constants.
 */
#include "review/world_map_file.hpp"

#include "ui/number_text.hpp"

namespace zelmar::review {
namespace {

// Shifting the unsigned form brings in zeros instead of the sign: -2 becomes 0xfffe and is stored
// as fe ff.
void put16(std::string& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xff));
    out.push_back(static_cast<char>(u >> 8));
}

void put32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((u >> shift) & 0xff));
}

// The caller must ensure that at + 1 lies inside b. Each byte passes through unsigned char because
// a plain char may be signed, and a byte from 0x80 up would then set the higher bits.
std::int16_t get16(std::string_view b, size_t at) {
    const unsigned lo = static_cast<unsigned char>(b[at]);
    const unsigned hi = static_cast<unsigned char>(b[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

std::int32_t get32(std::string_view b, size_t at) {
    std::uint32_t u = 0;
    // Runs from the highest byte down: 01 02 00 00 gives 0x0201, or 513.
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

// The bytes of a file of the tree, or false when it is not there. A query first, so a
// missing map file never reaches the error trap.
bool read_whole(platform::Files& files, std::string_view dos_path, std::string& bytes) {
    if (!files.exists(dos_path)) return false;
    platform::TextInput in;
    // A file that exists but cannot be opened counts as missing too, and bytes keeps its old
    // contents.
    if (files.open_input(dos_path, in)) return false;
    bytes = in.contents();
    return true;
}

}  // namespace

std::string encode_world_index(const std::vector<WorldIndexRecord>& index) {
    std::string out;
    out.reserve(index.size() * kWorldIndexRecordBytes);
    for (const auto& r : index) {
        // Written field by field because alignment usually pads the struct to 16 bytes in memory,
        // while the record takes 14.
        put32(out, r.first_point);
        put16(out, r.point_count);
        put16(out, r.lon_bound_1);
        put16(out, r.lon_bound_2);
        put16(out, r.lat_bound_1);
        put16(out, r.lat_bound_2);
    }
    return out;
}

std::string encode_world_points(const std::vector<MapPoint>& points) {
    std::string out;
    out.reserve(points.size() * kWorldPointBytes);
    for (const auto& p : points) {
        put16(out, p.lon);
        put16(out, p.lat);
    }
    return out;
}

std::vector<WorldIndexRecord> decode_world_index(std::string_view bytes) {
    std::vector<WorldIndexRecord> index;
    // Tests for a whole record before reading: 30 bytes give records at 0 and 14, and the last 2
    // bytes are dropped.
    for (size_t at = 0; at + kWorldIndexRecordBytes <= bytes.size(); at += kWorldIndexRecordBytes)
        index.push_back({get32(bytes, at), get16(bytes, at + 4), get16(bytes, at + 6), get16(bytes, at + 8),
                         get16(bytes, at + 10), get16(bytes, at + 12)});
    return index;
}

std::vector<MapPoint> decode_world_points(std::string_view bytes) {
    std::vector<MapPoint> points;
    for (size_t at = 0; at + kWorldPointBytes <= bytes.size(); at += kWorldPointBytes)
        points.push_back({get16(bytes, at), get16(bytes, at + 2)});
    return points;
}

PlottedRange plotted_range(const WorldIndexRecord& record, int k) {
    // Both ends are inclusive: first point 101 with a count of 10 gives 101 to 110. A count of 0
    // puts last below first, an empty range.
    PlottedRange r{record.first_point, static_cast<long>(record.first_point) + record.point_count - 1};
    if (k == kLateStartRecord) r.first += kLateStartPoints;
    if (k == kEarlyEndRecord) r.last -= kEarlyEndPoints;
    return r;
}

WorldMap read_world_map(platform::Files& files) {
    WorldMap map;
    std::string inx, dat;
    if (!read_whole(files, "\\zelmar\\qorvin\\world.inx", inx) || !read_whole(files, "\\zelmar\\qorvin\\world.dat", dat))
        return map;
    map.index = decode_world_index(inx);
    map.points = decode_world_points(dat);
    // Set only after both reads succeed, so an index without its points is never handed out.
    map.present = true;
    return map;
}

bool parse_city_line(std::string_view line, City& city) {
    // Two numbers, each ended by a comma or blanks; what follows is the name.
    auto skip_separators = [&](size_t at) {
        while (at < line.size() && (line[at] == ' ' || line[at] == ',' || line[at] == '\t')) ++at;
        return at;
    };
    auto number_end = [&](size_t at) {
        while (at < line.size() && line[at] != ',' && line[at] != ' ' && line[at] != '\t') ++at;
        return at;
    };
    size_t a = skip_separators(0);
    size_t a_end = number_end(a);
    size_t b = skip_separators(a_end);
    size_t b_end = number_end(b);
    // A token is empty only when the line has run out, as for a blank line or a lone "12.5".
    if (a == a_end || b == b_end) return false;
    // Needs at least one digit, so "-" fails, and allows no letters, so "1e3" fails too.
    const auto is_number = [](std::string_view t) {
        return !t.empty() && t.find_first_of("0123456789") != std::string_view::npos &&
               t.find_first_not_of("+-.0123456789") == std::string_view::npos;
    };
    if (!is_number(line.substr(a, a_end - a)) || !is_number(line.substr(b, b_end - b))) return false;
    // Both tokens have passed by now, so a refused line leaves city unchanged.
    city.longitude = static_cast<float>(ui::read_number(line.substr(a, a_end - a)));
    city.latitude = static_cast<float>(ui::read_number(line.substr(b, b_end - b)));
    return true;
}

std::vector<City> read_cities(platform::Files& files) {
    std::vector<City> cities;
    std::string bytes;
    if (!read_whole(files, "\\zelmar\\qorvin\\cities.big", bytes)) return cities;
    platform::TextInput in(std::move(bytes));
    std::string line;
    while (in.read_line(line)) {
        City c{};
        // A line that does not parse is skipped and reading goes on, with the cities kept in file
        // order.
        if (parse_city_line(line, c)) cities.push_back(c);
    }
    return cities;
}

}  // namespace zelmar::review
