// Frames of levels with the game's guards, logic and physics together: a test level with 25
// guards on patrol and 5 that keep shooting at the player (a wall takes their shots), and the
// shipped Tutorial with its guards. Each is meant to stay under 40 µs a frame, with no heap
// allocation once it runs: shots and their sparks come from the object pool.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/ObjectPool.hpp"
#include "game/core/Game.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"

namespace {

using nlohmann::json;

json guard(const std::string& name, const char* templ, float x, json fields) {
    fields["type"] = "EnemyController";
    return {{"name", name}, {"template", templ}, {"position", {x, -0.55}}, {"components", {fields}}};
}

/// The floor at y -1.35 (where the player's feet rest), the player at x 0.8 behind a wall, five
/// Snipers in front of the wall that see the player and shoot, 25 guards patrolling far away.
json busyLevel() {
    json objects = json::array();
    objects.push_back({{"name", "Game"}, {"template", "Game"}});
    objects.push_back({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
    objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputController"}}}}});
    objects.push_back({{"name", "SceneManagement"}, {"components", {{{"type", "SceneManagementController"}}}}});
    objects.push_back({{"name", "Ground"}, {"tag", "Ground"}, {"layer", 10}, {"position", {50, -1.85}},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {140, 1}}}}}});
    objects.push_back({{"name", "Wall"}, {"tag", "Ground"}, {"layer", 10}, {"position", {-0.5, 0.5}},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {0.5, 4}}}}}});
    for (int i = 0; i < 5; ++i)
        objects.push_back(guard("Shooter " + std::to_string(i), "GuardSniper", -2.6f - 0.4f * float(i),
                                {{"canPatrol", false}, {"facingRight", true}}));
    for (int i = 0; i < 25; ++i)
        objects.push_back(guard("Patrol " + std::to_string(i), i % 2 ? "GuardMelee" : "GuardHologram",
                                12.0f + 3.5f * float(i), {{"facingRight", i % 3 == 0}}));
    objects.push_back({{"name", "Player"}, {"template", "Player"}, {"position", {0.8, -0.55}}});
    return {{"objects", objects}};
}

struct Level {
    explicit Level(const std::string& scene, const json* built = nullptr) : engine(bench::engineOptions()) {
        engine.setBackend(&backend);
        if (built) engine.content().addScene(scene, *built);
        engine.loadSceneNow(scene);
        hub = game::Game::find(engine);
        if (hub && built) hub->RespawnPosition = {0.8f, -0.55f};
    }
    engine::Engine engine;
    engine::HeadlessBackend backend{{1280, 720}};
    game::Game* hub = nullptr;
    /// Keeps the player alive through a long run: a shot that gets past the wall would end it.
    void keepPlayerAlive() {
        if (auto* p = hub ? hub->player.get() : nullptr) p->health->Life = p->health->maxLife;
    }
};

void BM_GuardsTestLevelFrame(benchmark::State& state) {
    json scene = busyLevel();
    Level level("Guards", &scene);
    // Warm: every shot copy and spark the rate of fire needs exists, and the patrols have met
    // in their pauses as often as they ever will (their cycles of 5 and 6 s meet every 30 s).
    for (int i = 0; i < 40 * 60; ++i) level.engine.frame(1.0 / 60.0);
    bench::measureFrames(state, level.engine, [&](std::size_t) { level.keepPlayerAlive(); });
    auto& pool = engine::ObjectPool::of(level.engine);
    state.counters["shot_copies"] = double(pool.copyCount("SniperShot"));
    state.counters["guards"] = double(level.engine.findAll<game::EnemyController>().size());
}
BENCHMARK(BM_GuardsTestLevelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_TutorialWithGuardsFrame(benchmark::State& state) {
    Level level("Tutorial");
    // Long enough for the two guards' rounds (6 s and nearly 8 s) to meet as they ever will.
    for (int i = 0; i < 60 * 60; ++i) level.engine.frame(1.0 / 60.0);
    bench::measureFrames(state, level.engine);
    state.counters["guards"] = double(level.engine.findAll<game::EnemyController>().size());
}
BENCHMARK(BM_TutorialWithGuardsFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
