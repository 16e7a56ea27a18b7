// A search spread over N runs (--shard K/N, run side by side as separate processes, as GNU
// parallel runs them on local slots) against one run of the same range, on the real tree:
// asteroids 1-1000 (records of asteroid.dat) over 2027 with --min-diameter 0.
//   build/release/zelmar3_bench --benchmark_filter=Shards
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "bench_tree.hpp"

extern char** environ;

namespace zelmar::bench {
namespace {

// Starts the program with arguments, without a shell; its output goes to /dev/null.
pid_t start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = ZELMAR3_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool finished_well(pid_t pid) {
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> search_args(const fs::path& root) {
    return {"--root", root.string(), "search", "--from", "2027-01-01", "--to", "2027-12-31", "--asteroids", "1-1000",
            "--min-diameter", "0", "--ext", "bsh"};
}

// One run of the whole range with `jobs` jobs.
void BM_ShardsOneRun(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const int jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        fs::remove(view->root / "asteroid" / "occelmnt.bsh");
        std::vector<std::string> args = search_args(view->root);
        args.insert(args.end(), {"--jobs", std::to_string(jobs)});
        if (!finished_well(start(args))) state.SkipWithError("the run failed");
    }
    state.counters["jobs"] = jobs;
}
BENCHMARK(BM_ShardsOneRun)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// N shards of one job each, side by side, then the merge.
void BM_ShardsSideBySide(benchmark::State& state) {
    TREE_OR_SKIP(view);
    const int parts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        fs::remove(view->root / "asteroid" / "occelmnt.bsh");
        std::vector<pid_t> running;
        for (int k = 1; k <= parts; ++k) {
            std::vector<std::string> args = search_args(view->root);
            args.insert(args.end(), {"--shard", std::to_string(k) + "/" + std::to_string(parts)});
            running.push_back(start(args));
        }
        bool ok = true;
        for (pid_t pid : running) ok = finished_well(pid) && ok;
        std::vector<std::string> merge = {"--root", view->root.string(), "merge", "--ext", "bsh"};
        for (int k = 1; k <= parts; ++k)
            merge.push_back((view->root / "asteroid" / ("occelmnt.bsh-part" + std::to_string(k) + "of" + std::to_string(parts))).string());
        ok = finished_well(start(merge)) && ok;
        if (!ok) state.SkipWithError("a shard or the merge failed");
    }
    state.counters["shards"] = parts;
}
BENCHMARK(BM_ShardsSideBySide)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace zelmar::bench
