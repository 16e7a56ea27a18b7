/*
 * Keeps the list of build steps and gives the steps a progress line and a file writer. Steps
 * register during static initialisation, whose order across source files is not fixed, so the list
 * is a function-local static, built on first use, and is sorted again at each registration.
 */
#include "data/builder.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/whole_file.hpp"

namespace zelmar::data {

std::vector<DataStep>& registered_steps() {
    static std::vector<DataStep> steps;
    return steps;
}

bool register_step(DataStep step) {
    auto& steps = registered_steps();
    steps.push_back(std::move(step));
    std::stable_sort(steps.begin(), steps.end(),
                     [](const DataStep& a, const DataStep& b) { return a.order < b.order; });
    return true;
}

Progress::Progress(const BuildContext& ctx, std::string what, long total)
    : out_(ctx.log), what_(std::move(what)), total_(total) {}

void Progress::advance(long done) {
    if (!out_ || total_ <= 0) return;
    const int percent = static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total_));
    // Redraws only when the whole percent changes: with a total of 2000, 20 to 39 done all show 1%
    // and write once.
    if (percent == last_percent_) return;
    last_percent_ = percent;
    *out_ << "\r  " << what_ << "  " << done << "/" << total_ << " (" << percent << "%)" << std::flush;
}

void Progress::finish() {
    if (!out_ || last_percent_ < 0) return;
    *out_ << "\r  " << what_ << "  " << total_ << "/" << total_ << " (100%)\n" << std::flush;
    last_percent_ = -1;
}

void write_file_atomically(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    if (const std::string fault = platform::write_whole_file(path, bytes); !fault.empty()) throw std::runtime_error(fault);
}

}  // namespace zelmar::data
