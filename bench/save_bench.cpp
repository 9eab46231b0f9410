// Writing and reading the save file, as the game does at every scene start and on "continue".
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/core/SaveSystem.hpp"

namespace {

struct HubFixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vovodevoru-save-bench";
    std::unique_ptr<engine::Engine> e;
    game::Game* hub = nullptr;
    HubFixture() {
        std::filesystem::create_directories(dir);
        engine::EngineOptions o = bench::engineOptions();
        o.dataDir = dir;
        e = std::make_unique<engine::Engine>(o);
        e->content().addScene("Bench", {{"objects", {{{"name", "Game"}, {"template", "Game"}}}}});
        e->loadSceneNow("Bench");
        hub = game::Game::find(*e);
        hub->gameScenes = game::Game::GameScenes::SalaP3;
        hub->ConfinerInUse = "Confiner 1";
        hub->RespawnPosition = {118.25f, -3.5f};
    }
    ~HubFixture() {
        e.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_WriteSave(benchmark::State& state) {
    HubFixture f;
    for (auto _ : state) benchmark::DoNotOptimize(game::SaveSystem::saveGame(*f.hub));
}
BENCHMARK(BM_WriteSave)->Unit(benchmark::kMicrosecond);

void BM_ReadSave(benchmark::State& state) {
    HubFixture f;
    game::SaveSystem::saveGame(*f.hub);
    for (auto _ : state) benchmark::DoNotOptimize(game::SaveSystem::loadGame(*f.e));
}
BENCHMARK(BM_ReadSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
