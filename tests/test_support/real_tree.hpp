#pragma once
// The real data tree that tools/test.sh builds (ZELMAR_REAL_TREE), and a view of it that a
// test may write to: a temporary root whose files are links to the real ones, with an
// asteroid/ directory of its own, so that OCCELMNT and the integration's scratch files stay
// in the test and the real tree is never changed.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
    // leave_out: files of the real tree the view does not have ("starcats/ppm400.dat").
    explicit RealTreeView(const std::filesystem::path& real, const std::vector<std::string>& leave_out = {}) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(real)) {
            const std::string name = entry.path().filename().string();
            bool own_directory = name == "asteroid";
            for (const auto& out : leave_out) own_directory = own_directory || out.rfind(name + "/", 0) == 0;
            if (!own_directory) {
                fs::create_symlink(entry.path(), dir_.path() / name);
                continue;
            }
            fs::create_directory(dir_.path() / name);
            for (const auto& file : fs::directory_iterator(entry.path())) {
                const std::string n = file.path().filename().string();
                // What a search writes is the view's own.
                if (name == "asteroid" && (n == "asteroid.pos" || n == "asteroid.tmp" || n.rfind("occelmnt", 0) == 0))
                    continue;
                if (std::find(leave_out.begin(), leave_out.end(), name + "/" + n) != leave_out.end()) continue;
                fs::create_symlink(file.path(), dir_.path() / name / n);
            }
        }
    }
    const std::filesystem::path& root() const { return dir_.path(); }

private:
    TempDir dir_;
};

}  // namespace zelmar::test_support
