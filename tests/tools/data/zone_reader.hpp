#pragma once
// Reads a zone pair back as the program will: the header as text numbers, the 14-byte
// records after it, and the 361 index lines as 8-byte records.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/ppm_record.hpp"

namespace zelmar::test_support {

struct ZoneContents {
    long first_number = 0;
    long last_number = 0;
    std::vector<data::PpmRecord> records;
    std::vector<long> index;       // lines 1 ... 361
    std::string index_text;
};

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file name of a zone: its name in lower case, as the tree's files are ("ppm-00n.dat").
inline std::string zone_file_base(const std::string& zone_name) {
    std::string base = zone_name;
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base;
}

inline ZoneContents read_zone(const std::filesystem::path& dir, const std::string& zone_name) {
    const std::string name = zone_file_base(zone_name);
    ZoneContents z;
    const std::string data = slurp(dir / (name + ".dat"));
    if (data.size() < 14) return z;
    std::string header = data.substr(0, 14);
    for (char& c : header)
        if (c == ',') c = ' ';
    std::istringstream(header) >> z.first_number >> z.last_number;
    for (std::size_t at = 14; at + 14 <= data.size(); at += 14) {
        data::PpmRecord r;
        for (std::size_t k = 0; k < 14; ++k) r[k] = static_cast<unsigned char>(data[at + k]);
        z.records.push_back(r);
    }
    z.index_text = slurp(dir / (name + ".inx"));
    for (std::size_t at = 0; at + 8 <= z.index_text.size(); at += 8)
        z.index.push_back(std::strtol(z.index_text.substr(at, 6).c_str(), nullptr, 10));
    return z;
}

}  // namespace zelmar::test_support
