#pragma once
// The real data tree that tools/test.sh builds (ZELMAR_REAL_TREE), and a view of it that a
// test may write to: a temporary root whose files are links to the real ones, with an
// asteroid/ directory of its own, so that OCCELMNT and the integration's scratch files stay
// in the test and the real tree is never changed.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support/temp_dir.hpp"

namespace zelmar::test_support {

// The real tree, or empty with the reason in why_not when it is not there or lacks what a
// search needs.
inline std::filesystem::path real_tree(std::string& why_not) {
    namespace fs = std::filesystem;
    const char* tree = std::getenv("ZELMAR_REAL_TREE");
    if (!tree || !*tree) {
        why_not = "ZELMAR_REAL_TREE is not set (tools/test.sh builds the real tree)";
        return {};
    }
    for (const char* file : {"asteroid/asteroid.dat", "starcats/ppm00.dat", "planets/2460000.xyz", "deltat.dat"})
        if (!fs::exists(fs::path(tree) / file)) {
            why_not = std::string("the real tree ") + tree + " has no " + file;
            return {};
        }
    return tree;
}

class RealTreeView {
public:
    explicit RealTreeView(const std::filesystem::path& real) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(real)) {
            const fs::path name = entry.path().filename();
            if (name != "asteroid") {
                fs::create_symlink(entry.path(), dir_.path() / name);
                continue;
            }
            fs::create_directory(dir_.path() / name);
            for (const auto& file : fs::directory_iterator(entry.path())) {
                const std::string n = file.path().filename().string();
                // What a search writes is the view's own.
                if (n == "asteroid.pos" || n == "asteroid.tmp" || n.rfind("occelmnt", 0) == 0) continue;
                fs::create_symlink(file.path(), dir_.path() / name / n);
            }
        }
    }
    const std::filesystem::path& root() const { return dir_.path(); }

private:
    TempDir dir_;
};

}  // namespace zelmar::test_support
