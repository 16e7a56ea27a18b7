// The files the commands write are whole or not written: on a full disk an earlier file stays
// as it was. The disk is a small tmpfs of its own, mounted in a mount namespace of a child
// process so that nothing outlives the test; skipped where the machine allows no mounts.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/path_command.hpp"
#include "cli/review_command.hpp"
#include "review/review_fixture.hpp"
#include "test_support/temp_dir.hpp"

namespace zelmar::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kNoMounts = 77;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs body in a child whose `dir` is a tmpfs of 4 MB; its exit status (kNoMounts when no
// tmpfs can be mounted, -1 when it did not exit).
template <class Body>
int on_a_small_disk(const fs::path& dir, Body body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0) ::_exit(kNoMounts);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(kNoMounts);
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=4m") != 0) ::_exit(kNoMounts);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Takes every block left on the file system of dir.
void fill_up(const fs::path& dir) {
    std::FILE* f = std::fopen((dir / "filler").c_str(), "wb");
    const std::string block(4096, 'x');
    while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
}

// Sixty events seen from longitude 0, latitude 0 (their summary lines are more than a block).
std::string sixty_events() {
    std::vector<events::EventRecord> events;
    for (int k = 0; k < 60; ++k) events.push_back(review::test::asteroid_event("91 Aegina", 0.5 * k));
    return review::test::occelmnt_text(events);
}

// A full disk during `review --summary` truncated the old summary and then could not write
// the new one: 0 bytes were left. During `path --kml` the old export was replaced by a cut one.
TEST(WholeFiles, AFullDiskLeavesTheEarlierSummaryAndExportsAsTheyWere) {
    const test_support::TempDir root;
    const fs::path asteroid = root.path() / "asteroid";
    fs::create_directories(asteroid);
    const std::string old_summary = "the summary of an earlier pass\r\n";
    const std::string old_kml = "<kml>an earlier export</kml>\n";
    const int status = on_a_small_disk(asteroid, [&] {
        std::ofstream(asteroid / "occelmnt.abc", std::ios::binary) << sixty_events();
        std::ofstream(asteroid / "summary.abc", std::ios::binary) << old_summary;
        std::ofstream(asteroid / "paths.kml", std::ios::binary) << old_kml;
        fill_up(asteroid);
        const std::vector<std::string> criteria = {"--ext", "abc", "--site", "0,0", "--duration", "",
                                                   "--mag-drop", "", "--distance", ""};
        std::ostringstream out, err;
        std::vector<std::string> review_args = criteria;
        review_args.push_back("--summary");
        const int review = run_review_command(root.path().string(), review_args, out, err);
        if (review == 0) return 1;
        if (bytes_of(asteroid / "summary.abc") != old_summary) return 2;
        std::vector<std::string> path_args = criteria;
        path_args.insert(path_args.end(), {"--kml", (asteroid / "paths.kml").string()});
        const int path = run_path_command(root.path().string(), path_args, out, err);
        if (path != 1 || err.str().find("cannot write " + (asteroid / "paths.kml").string()) == std::string::npos) return 3;
        if (bytes_of(asteroid / "paths.kml") != old_kml) return 4;
        // No scratch file is left beside them.
        for (const auto& e : fs::directory_iterator(asteroid))
            if (e.path().filename().string().back() == '$') return 5;
        // With room again, the new files take their places whole.
        fs::remove(asteroid / "filler");
        if (run_review_command(root.path().string(), review_args, out, err) != 0) return 6;
        if (bytes_of(asteroid / "summary.abc").find("Aegina") == std::string::npos) return 7;
        if (run_path_command(root.path().string(), path_args, out, err) != 0) return 8;
        if (bytes_of(asteroid / "paths.kml").rfind("</kml>\n") == std::string::npos) return 9;
        return 0;
    });
    if (status == kNoMounts) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(status, 0) << "1: the review said nothing failed, 2: the summary was changed, 3: the path command "
                            "did not say so, 4: the KML was changed, 5: a scratch file was left, 6-9: the files "
                            "were not written with room";
}

}  // namespace
}  // namespace zelmar::cli
