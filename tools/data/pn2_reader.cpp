/*
 * Turns the bytes of a PN2 stream into a flat list of polylines. read_pn2_file loads the file and
 * hands it to decode_pn2, which checks the version and then takes items until the bytes run out.
 * All fields come through one BigEndianReader whose position only moves forward, so they must be
 * read in exactly the stream's order. A short read throws, and no partial result is returned.
 */
#include "data/pn2_reader.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zelmar::data {
namespace {

// Valid only as an item's flag: inside a group kind_of rejects it, so groups cannot nest.
constexpr std::uint8_t kGroupFlag = 4;

// Reads big-endian fields from the stream and refuses to run past its end.
class BigEndianReader {
public:
    explicit BigEndianReader(std::string_view bytes) : bytes_(bytes) {}
    bool at_end() const { return pos_ >= bytes_.size(); }
    std::uint8_t u8() { need(1); return static_cast<std::uint8_t>(bytes_[pos_++]); }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::int16_t i16() {
        need(2);
        // Put together unsigned, then read as two's complement: bytes FF FE give 65534, which
        // becomes -2.
        const auto v = static_cast<std::uint16_t>((byte(0) << 8) | byte(1));
        pos_ += 2;
        return static_cast<std::int16_t>(v);
    }
    std::uint32_t u32() {
        need(4);
        const std::uint32_t v = (std::uint32_t{byte(0)} << 24) | (std::uint32_t{byte(1)} << 16) |
                                (std::uint32_t{byte(2)} << 8) | std::uint32_t{byte(3)};
        pos_ += 4;
        return v;
    }

private:
    // Does no bounds check, so need() must come first. The cast keeps bytes from 128 up positive
    // where char is signed.
    unsigned byte(size_t i) const { return static_cast<unsigned char>(bytes_[pos_ + i]); }
    void need(size_t n) const {
        // pos_ never passes the size, so this subtraction cannot wrap round.
        if (bytes_.size() - pos_ < n)
            throw std::runtime_error("PN2 stream ends inside an item at byte " + std::to_string(pos_));
    }
    std::string_view bytes_;
    size_t pos_ = 0;
};

Pn2Kind kind_of(std::uint8_t flag) {
    if (flag > 3) throw std::runtime_error("PN2 item with unknown flag " + std::to_string(flag));
    return static_cast<Pn2Kind>(flag);
}

// The nodes of one polyline: each absolute node is followed by its own run of nodes given
// as small offsets from it (not from one another).
std::vector<Pn2Node> read_nodes(BigEndianReader& in) {
    const std::uint32_t absolute_count = in.u32();
    std::vector<Pn2Node> nodes;
    for (std::uint32_t i = 0; i < absolute_count; ++i) {
        const int lat = in.i16();
        const int lon = in.i16();
        const int relative_count = in.i16();
        nodes.push_back({lat, lon});
        for (int j = 0; j < relative_count; ++j) {
            const int dlat = in.i8();
            const int dlon = in.i8();
            // With an absolute latitude of 6000 (50 degrees), offsets -3 and 2 give 5997 and 6002,
            // not 5997 and 5999.
            nodes.push_back({lat + dlat, lon + dlon});
        }
    }
    return nodes;
}

}  // namespace

Pn2File decode_pn2(std::string_view bytes) {
    BigEndianReader in(bytes);
    Pn2File file;
    file.version = in.u8();
    if (file.version != 2)
        throw std::runtime_error("PN2 version " + std::to_string(file.version) + " (only version 2 is read)");
    file.declared_count = in.u32();
    const bool has_colour = in.u8() != 0;
    bool first_item = true;
    std::uint32_t last_id = 0;
    while (!in.at_end()) {
        const std::uint8_t flag = in.u8();
        const std::uint32_t id = in.u32();
        // A colour byte comes only where the feature changes.
        if (has_colour && (first_item || id != last_id)) in.u8();
        first_item = false;
        // For a group this stays the group's own id, not that of its last member, and the next
        // item's colour byte depends on it.
        last_id = id;
        if (flag != kGroupFlag) {
            // Braced initialisers are evaluated left to right, so an unknown flag throws before
            // any node is read.
            file.polylines.push_back({kind_of(flag), id, read_nodes(in)});
            continue;
        }
        const int members = in.u8();
        for (int k = 0; k < members; ++k) {
            const Pn2Kind kind = kind_of(in.u8());
            const std::uint32_t member_id = in.u32();
            file.polylines.push_back({kind, member_id, read_nodes(in)});
        }
    }
    return file;
}

Pn2File read_pn2_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The temporary string lives until decode_pn2 returns, and the result holds no view into it.
    return decode_pn2(bytes.str());
}

}  // namespace zelmar::data
