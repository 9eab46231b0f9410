// The whole game played headless by its Portuguese playthrough (tests/e2e/scripts/game_pt.script),
// from the splash to the credits and back to the menu: how many times faster than real time it
// plays. Every frame lasts 1/60 s of game time; the wall clock measures what the machine needs,
// from the engine's start to the menu after the credits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/script/Script.hpp"
#include "engine/storage/BackgroundWriter.hpp"

namespace {

/// As the executable plays headless: the saves go to disk on the writer's thread beside the
/// frames and take none of their game time.
void BM_WholeGamePlaythrough(benchmark::State& state) {
    const std::string file = std::string(GAME_SCRIPTS_DIR) + "/game_pt.script";
    std::vector<engine::ScriptCommand> commands;
    std::string error;
    if (!engine::loadScript(file, commands, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::EngineOptions o = bench::engineOptions();
        std::filesystem::remove_all(o.dataDir);  // a new player: no save, no settings
        engine::Engine e(o);
        e.fileWriter().writesTakeNoGameTime(true);
        engine::HeadlessBackend backend(e.content().referenceResolution());
        e.setBackend(&backend);
        if (!e.loadSceneNow(e.content().catalogue().front().name)) {
            state.SkipWithError("the first scene did not load");
            return;
        }
        engine::ScriptRunner script(e, commands, file);
        long frames = 0;
        while (!e.quitRequested()) {
            script.beforeFrame();
            if (script.status() != engine::ScriptRunner::Status::Running) break;
            e.frame(backend.frameDuration());
            ++frames;
            script.afterFrame();
            if (script.status() == engine::ScriptRunner::Status::Failed) break;
        }
        e.setBackend(nullptr);
        if (script.status() != engine::ScriptRunner::Status::Passed) {
            state.SkipWithError(script.message().c_str());
            return;
        }
        gameSeconds += double(frames) * backend.frameDuration();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["game_seconds"] = gameSeconds / double(state.iterations());
    state.counters["times_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_WholeGamePlaythrough)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
