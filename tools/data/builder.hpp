#pragma once
// The data-tree builder: the steps that write the \zelmar\ tree from Debian's packages and
// from the small tables shipped in data/. Each step is a source file of this folder that
// registers itself with ZELMAR_DATA_STEP; main.cpp runs them in order.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelmar::data {

struct BuildContext {
    std::filesystem::path root;        // the \zelmar\ directory being written
    std::filesystem::path shipped;     // the project's data/ folder (deltat.dat, observatories...)
    bool force = false;                // rebuild files that already exist
    std::map<std::string, std::filesystem::path> inputs;  // optional user files: "mpcorb", "obscodes"
    std::ostream* log = nullptr;       // progress and summary lines
};

// What a step wrote and from where, one line each, for the builder's closing summary.
struct StepReport {
    std::vector<std::string> lines;
};

// A source file the step needs is not there: names the Debian package that brings it.
struct MissingSource : std::runtime_error {
    MissingSource(const std::filesystem::path& path, const std::string& package)
        : std::runtime_error("missing " + path.string() + ": install the Debian package " + package +
                             " (apt-get install -y " + package + ")"),
          package_name(package) {}
    std::string package_name;
};

struct DataStep {
    std::string name;  // shown in progress and summary, also the --only selector
    int order;         // steps run in increasing order
    std::function<StepReport(const BuildContext&)> run;
};

std::vector<DataStep>& registered_steps();
bool register_step(DataStep step);

// Progress of a long step on one terminal line: "  name  done/total".
class Progress {
public:
    Progress(const BuildContext& ctx, std::string what, long total);
    void advance(long done);
    void finish();

private:
    std::ostream* out_;
    std::string what_;
    long total_;
    int last_percent_ = -1;
};

// Writes a whole file atomically: to a temporary beside it, then renamed into place.
void write_file_atomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace zelmar::data

#define ZELMAR_DATA_CONCAT2(a, b) a##b
#define ZELMAR_DATA_CONCAT(a, b) ZELMAR_DATA_CONCAT2(a, b)
#define ZELMAR_DATA_STEP(name, order, fn) \
    static const bool ZELMAR_DATA_CONCAT(zelmar_data_step_, __LINE__) = \
        ::zelmar::data::register_step({name, order, fn})
