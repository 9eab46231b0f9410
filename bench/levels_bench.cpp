// The virtual world's levels of phases 2 and 2.1 as shipped: loading each scene, and a frame of the
// busiest one with the player walking back and forth on taps, logic and physics together. A
// frame's time is reported as its median and its 99th percentile, with the heap allocations of
// the frames that take no tap (steady) and of those that do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "TapWalk.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/player/PlayerController.hpp"

namespace {

const char* const kLevels[] = {
    "Matrix Fase 2 - Corredor Principal",
    "Matrix Fase 2 - Sala P3",
    "Matrix Fase 2 - Sala do Elevador",
    "Matrix Fase 2.1 - Corredor Sala Servidor",
    "Matrix Fase 2.1 - Sala de Máquinas",
};

std::unique_ptr<engine::Engine> makeEngine(engine::HeadlessBackend& backend) {
    auto e = std::make_unique<engine::Engine>(bench::engineOptions());
    e->setBackend(&backend);
    return e;
}

void printLog(engine::Engine& e) {
    for (const auto& line : e.log().lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
}

// Loading a level: reading its file and its map, building its objects, their creation.
void BM_LoadLevel(benchmark::State& state) {
    const char* scene = kLevels[state.range(0)];
    engine::HeadlessBackend backend{{1280, 720}};
    auto e = makeEngine(backend);
    if (!e->loadSceneNow(scene)) {
        printLog(*e);
        state.SkipWithError("the level does not load");
        return;
    }
    for (auto _ : state) {
        if (!e->loadSceneNow(scene)) state.SkipWithError("the level does not load");
    }
    state.SetLabel(scene);
}
BENCHMARK(BM_LoadLevel)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

/// The player at `x` of the level's first area, walking four units to one side and back.
struct Walk {
    engine::HeadlessBackend backend{{1280, 720}};
    std::unique_ptr<engine::Engine> e = makeEngine(backend);
    game::PlayerController* player = nullptr;

    explicit Walk(const char* scene) {
        if (!e->loadSceneNow(scene)) return;
        for (int i = 0; i < 30; ++i) e->frame(1.0 / 60.0);
        game::Game* hub = game::Game::find(*e);
        if (!hub) return;
        player = hub->player.get();
        // The opening words read to their end, as a player taps them away.
        if (game::DialogueManager* d = hub->dialogueManager.get())
            for (int i = 0; i < 20 && d->dialogueIsExecuting; ++i) d->DisplayNextSentence();
        for (int i = 0; i < 30; ++i) e->frame(1.0 / 60.0);
    }
    bool frame() { return walker.frame(*e, *player); }

    bench::TapWalk walker;
};

void BM_LevelFrame(benchmark::State& state) {
    const char* scene = kLevels[state.range(0)];
    Walk walk(scene);
    if (!walk.player) {
        printLog(*walk.e);
        state.SkipWithError("the level has no player");
        return;
    }
    state.SetLabel(scene);
    for (int i = 0; i < 2000; ++i) walk.frame();
    bench::settleWrites(*walk.e);
    std::vector<double> micros;
    micros.reserve(1 << 20);
    std::size_t steadyAllocs = 0, tapAllocs = 0, steadyFrames = 0, tapFrames = 0;
    float walked = 0, lastX = walk.player->transform().position().x;
    for (auto _ : state) {
        std::size_t before = bench::allocationCount();
        auto t0 = std::chrono::steady_clock::now();
        bool tap = walk.frame();
        auto t1 = std::chrono::steady_clock::now();
        std::size_t made = bench::allocationCount() - before;
        (tap ? tapAllocs : steadyAllocs) += made;
        ++(tap ? tapFrames : steadyFrames);
        if (micros.size() < micros.capacity()) micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        float x = walk.player->transform().position().x;
        walked += std::abs(x - lastX);
        lastX = x;
    }
    // The player walked all along: the frames measured are a level being played.
    state.counters["walked_units_per_frame"] = double(walked) / double(steadyFrames + tapFrames);
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    state.counters["steady_allocs_per_frame"] = steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0;
    state.counters["tap_allocs_per_frame"] = tapFrames ? double(tapAllocs) / double(tapFrames) : 0;
}
BENCHMARK(BM_LevelFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
