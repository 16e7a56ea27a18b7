#pragma once
// Natural Earth polylines in the binary PN2 format (version 2) that marble-data ships:
// a big-endian stream of items, each a polyline or a group of polylines, whose nodes are
// absolute positions followed by short runs of positions relative to them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelmar::data {

// One position, 1/120 degree, latitude north positive, longitude east positive.
struct Pn2Node {
    int lat;
    int lon;
    bool operator==(const Pn2Node&) const = default;
};

enum class Pn2Kind : std::uint8_t { line = 0, ring = 1, outer = 2, inner = 3 };

struct Pn2Polyline {
    Pn2Kind kind;
    std::uint32_t id;             // the feature the polyline belongs to
    std::vector<Pn2Node> nodes;
};

struct Pn2File {
    int version;                  // 2
    std::uint32_t declared_count; // as the header gives it
    std::vector<Pn2Polyline> polylines;  // in file order, members of a group one by one
};

// Decodes a whole PN2 stream. Throws std::runtime_error on a version other than 2, an
// unknown item flag or a stream that ends inside an item.
Pn2File decode_pn2(std::string_view bytes);

// Reads and decodes a PN2 file; the caller has checked that it exists.
Pn2File read_pn2_file(const std::filesystem::path& path);

}  // namespace zelmar::data
