// The picture of the busiest level the game ships, offscreen at 1280 x 720 with the SDL software
// renderer: the Tutorial with its backdrops and the player in its hidden look (outline, glow,
// stripes, wave, negative), walking back and forth. And the first frame after the level loads,
// when every picture it shows must already be prepared. Peak memory has its own program
// (memory_bench), since a process only has one peak.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "game/player/PlayerController.hpp"

namespace {

struct Level {
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<engine::SdlBackend> backend;
    std::string error;

    Level() {
        e = std::make_unique<engine::Engine>(bench::engineOptions());
        engine::SdlBackend::Options o;
        o.offscreen = true;
        o.audio = false;
        backend = engine::SdlBackend::create(*e, o, error);
        if (backend) e->setBackend(backend.get());
    }
    ~Level() {
        if (e) e->setBackend(nullptr);
        backend.reset();
    }
    game::PlayerController* player() const {
        engine::GameObject* p = e->find("Player");
        return p ? p->getComponent<game::PlayerController>() : nullptr;
    }
};

void BM_LevelFrameOffscreen(benchmark::State& state, const char* scene) {
    Level level;
    if (!level.backend) {
        state.SkipWithError(("no offscreen backend: " + level.error).c_str());
        return;
    }
    engine::Engine& e = *level.e;
    if (!e.loadSceneNow(scene) || !level.player()) {
        state.SkipWithError("the level did not load");
        return;
    }
    game::PlayerController* player = level.player();
    bool right = true;
    auto step = [&](std::size_t) {
        // Hidden: the look with the most parts. Taps keep it walking there and back.
        player->Hiding = true;
        if (player->playerState == game::PlayerController::PlayerState::IDLE) {
            engine::Vec2 at = player->transform().position().xy() + engine::Vec2{right ? 5.0f : -5.0f, 0};
            engine::Vec2 screen = engine::Camera::main(e)->worldToScreen(engine::Vec3{at, 0});
            e.input().queue({engine::InputEvent::Kind::PointerDown, screen});
            e.input().queue({engine::InputEvent::Kind::PointerUp, screen});
            right = !right;
        }
    };
    // Materialized, walking, every copy at size made.
    for (std::size_t i = 0; i < 300; ++i) {
        step(i);
        e.frame(1.0 / 60.0);
    }
    bench::measureFrames(state, e, step);
}
// The Tutorial, and the levels with the most guards (idle hums, lights, shots) and pictures.
BENCHMARK_CAPTURE(BM_LevelFrameOffscreen, Tutorial, "Tutorial")
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_LevelFrameOffscreen, MainCorridor, "Matrix Fase 2 - Corredor Principal")
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_LevelFrameOffscreen, MachineRoom, "Matrix Fase 2.1 - Sala de Máquinas")
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LevelFirstFrame(benchmark::State& state, const char* scene) {
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>();
        bool loaded = level->backend && level->e->loadSceneNow(scene);
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the level did not load offscreen");
            break;
        }
        level->e->frame(1.0 / 60.0);
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_LevelFirstFrame, Tutorial, "Tutorial")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_LevelFirstFrame, MainCorridor, "Matrix Fase 2 - Corredor Principal")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
