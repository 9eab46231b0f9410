// A frame of the shipped "Tutorial" with the player walking back and forth on taps: the hub, the
// tap interpreter, the camera, the HUD, colliders and props, logic and physics together.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "TapWalk.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "game/player/PlayerController.hpp"

namespace {

struct Level {
    engine::HeadlessBackend backend{{1280, 720}};
    std::unique_ptr<engine::Engine> e;
    game::PlayerController* player = nullptr;

    Level() {
        e = std::make_unique<engine::Engine>(bench::engineOptions());
        e->setBackend(&backend);
        if (!e->loadSceneNow("Tutorial")) return;
        for (int i = 0; i < 60; ++i) e->frame(1.0 / 60.0);  // starts, landing, buffers
        if (engine::GameObject* p = e->find("Player")) player = p->getComponent<game::PlayerController>();
    }

    bool frame() { return walker.frame(*e, *player); }

    bench::TapWalk walker;
};

void BM_TutorialFrame(benchmark::State& state) {
    Level level;
    if (!level.player) {
        // The log says why the scene was refused.
        for (const auto& line : level.e->log().lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
        state.SkipWithError("the level has no player");
        return;
    }
    state.SetLabel("Tutorial");
    for (int i = 0; i < 2000; ++i) level.frame();  // a few walks there and back: every buffer has grown
    bench::settleWrites(*level.e);
    std::size_t steadyAllocs = 0, tapAllocs = 0, steadyFrames = 0, tapFrames = 0;
    for (auto _ : state) {
        std::size_t before = bench::allocationCount();
        bool tap = level.frame();
        std::size_t made = bench::allocationCount() - before;
        (tap ? tapAllocs : steadyAllocs) += made;
        ++(tap ? tapFrames : steadyFrames);
    }
    state.counters["steady_allocs_per_frame"] = steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0;
    state.counters["tap_allocs_per_frame"] = tapFrames ? double(tapAllocs) / double(tapFrames) : 0;
    state.counters["tap_frames"] = double(tapFrames);
}
BENCHMARK(BM_TutorialFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
