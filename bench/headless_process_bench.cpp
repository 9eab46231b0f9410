// The shipped executable started headless as a player's machine starts it, a process of its own
// each time: the time from start to its first menu frame (wall time per start, and the process's
// own CPU time as `cpu_ms`), and the peak memory (`peak_MB`, the process's high-water mark) of
// whole headless plays: the shipped demo, and the virtual world from the Tutorial to the finale.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.hpp"

extern char** environ;

namespace {

struct Finished {
    int code = -1;
    double cpuMs = 0;
    double peakMb = 0;
};

Finished run(std::vector<std::string> args) {
    args.insert(args.begin(), GAME_EXECUTABLE);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    Finished f;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage use{};
        if (wait4(pid, &status, 0, &use) == pid && WIFEXITED(status)) f.code = WEXITSTATUS(status);
        auto ms = [](timeval t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        f.cpuMs = ms(use.ru_utime) + ms(use.ru_stime);
        f.peakMb = double(use.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
    posix_spawn_file_actions_destroy(&quiet);
    return f;
}

std::string dataDir(const char* name) {
    auto dir = bench::scratchDataDir() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_StartToFirstMenuFrameHeadless(benchmark::State& state) {
    std::string data = dataDir("start");
    double cpu = 0;
    for (auto _ : state) {
        Finished f = run({"--headless", "--scene", "Menu", "--frames", "1", "--data-dir", data});
        if (f.code != 0) {
            state.SkipWithError("the executable failed");
            return;
        }
        cpu += f.cpuMs;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
}
BENCHMARK(BM_StartToFirstMenuFrameHeadless)->UseRealTime()->Unit(benchmark::kMillisecond);

void peakMemory(benchmark::State& state, std::vector<std::string> args) {
    double peak = 0;
    for (auto _ : state) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--headless", "--data-dir", dataDir("memory")});
        Finished f = run(a);
        if (f.code != 0) {
            state.SkipWithError("the play failed");
            return;
        }
        peak = std::max(peak, f.peakMb);
    }
    state.counters["peak_MB"] = peak;
}

void BM_PeakMemoryHeadlessDemo(benchmark::State& state) {
    peakMemory(state, {"--script", GAME_CONTENT_DIR "/demo.script"});
}
BENCHMARK(BM_PeakMemoryHeadlessDemo)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PeakMemoryHeadlessVirtualWorld(benchmark::State& state) {
    peakMemory(state, {"--scene", "Tutorial", "--lang", "en", "--script", GAME_SOURCE_DIR "/tests/e2e/scripts/virtual_world_en.script"});
}
BENCHMARK(BM_PeakMemoryHeadlessVirtualWorld)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
