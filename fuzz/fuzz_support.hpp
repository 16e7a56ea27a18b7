#pragma once
// What the fuzz targets share: the input as text, and a data tree of the process's own in
// which a target puts the input as one of the suite's files, for readers that take the tree.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace zelmar::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A tree under the temporary directory, made once per process, removed at its end.
class FuzzTree {
public:
    FuzzTree() {
        root_ = std::filesystem::temp_directory_path() / ("zelmar3-fuzz-" + std::to_string(::getpid()));
        for (const char* dir : {"asteroid", "starcats", "planets", "qorvin"}) std::filesystem::create_directories(root_ / dir);
    }
    ~FuzzTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }
    // Writes bytes as the file at relative path (e.g. "starcats/special.dat").
    std::filesystem::path put(const std::string& relative, std::string_view bytes) const {
        const auto path = root_ / relative;
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path root_;
};

inline const FuzzTree& fuzz_tree() {
    static const FuzzTree tree;
    return tree;
}

}  // namespace zelmar::fuzz
