// The save as the frame sees it: at a level start and in an in-scene move of the shipped
// Tutorial, the frame only takes the record and hands it to the writer thread, which writes,
// flushes, renames and syncs on its own. Each benchmark reports the frame's time and, apart, the
// writer thread's time per save (`writer_us`, `writer_longest_us`).
//
// The data folder is "save-bench-data" in the working folder (a real disk, unlike a tmpfs /tmp),
// or VOVODEVORU_BENCH_DATA.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "game/core/Game.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path benchDataDir() {
    if (const char* dir = std::getenv("VOVODEVORU_BENCH_DATA"); dir && *dir) return dir;
    return std::filesystem::current_path() / "save-bench-data";
}

struct Tutorial {
    std::filesystem::path dir = benchDataDir();
    std::unique_ptr<engine::Engine> e;
    engine::HeadlessBackend backend{{1280, 720}};
    game::Game* hub = nullptr;
    game::SceneManagementController* scene = nullptr;

    Tutorial() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        engine::EngineOptions o = bench::engineOptions();
        o.dataDir = dir;
        e = std::make_unique<engine::Engine>(o);
        e->setBackend(&backend);
        e->loadSceneNow("Tutorial");
        for (int i = 0; i < 10; ++i) e->frame(1.0 / 60.0);
        hub = game::Game::find(*e);
        scene = e->findAny("SceneManagement")->getComponent<game::SceneManagementController>();
        e->fileWriter().flush();
    }
    ~Tutorial() {
        e.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void reportWriter(benchmark::State& state, const engine::BackgroundWriter::Stats& s) {
    std::size_t saves = s.written ? s.written : 1;
    state.counters["writer_us"] = s.busySeconds * 1e6 / double(saves);
    state.counters["writer_longest_us"] = s.longestSeconds * 1e6;
    state.counters["failed"] = double(s.failed);
}

// What a level start adds to its frame for the save: the scene controller's first run calls
// exactly this once the area is set.
void BM_SaveAtLevelStart(benchmark::State& state) {
    Tutorial t;
    for (auto _ : state) {
        auto began = Clock::now();
        t.hub->Savegame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
        // Level starts are seconds apart: each save is written before the next one.
        t.e->fileWriter().flush();
    }
    reportWriter(state, t.e->fileWriter().stats());
}
BENCHMARK(BM_SaveAtLevelStart)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole frame in which an in-scene move lands: the player is moved to the passage's spawn
// point, the camera fenced into the other side's confiner and the game saved.
void BM_InSceneMoveFrame(benchmark::State& state) {
    Tutorial t;
    const char* passages[] = {"Level/Passagem A", "Level/Passagem B"};
    std::size_t move = 0;
    for (auto _ : state) {
        while (t.scene->isInTransition) t.e->frame(1.0 / 60.0);
        t.e->fileWriter().flush();
        t.hub->setTransition(*t.e->findAny(passages[move++ % 2]));
        double saveFrame = -1;
        while (t.scene->isInTransition && saveFrame < 0) {
            std::size_t before = t.e->fileWriter().stats().handedOver;
            auto began = Clock::now();
            t.e->frame(1.0 / 60.0);
            double took = std::chrono::duration<double>(Clock::now() - began).count();
            if (t.e->fileWriter().stats().handedOver != before) saveFrame = took;
        }
        if (saveFrame < 0) {
            state.SkipWithError("the move ended without a save");
            break;
        }
        state.SetIterationTime(saveFrame);
    }
    reportWriter(state, t.e->fileWriter().stats());
}
BENCHMARK(BM_InSceneMoveFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// "Continue": reading the slot back.
void BM_ReadSave(benchmark::State& state) {
    Tutorial t;
    t.hub->Savegame();
    t.e->fileWriter().flush();
    for (auto _ : state) benchmark::DoNotOptimize(game::SaveSystem::loadGame(*t.e));
}
BENCHMARK(BM_ReadSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
