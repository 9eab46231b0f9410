// Frames of a level with the game's camera handlers at work: the camera target chasing a moving
// player, a shake restarted every second, eight parallax layers and a confiner, over 500 props;
// and a scene start that restores the confiner by name.
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"

namespace {

using namespace engine;
using nlohmann::json;

// Moves its object along two sines of the summed frame time: x stays within 40 of the origin and y
// within 3, so the path never leaves the 90 by 16 Confiner box of level(). The differing rates,
// 0.3 and 0.7, keep x and y from turning together, and x changes fastest at the middle, 40 * 0.3 =
// 12 units a second.
class Wanderer : public Component {
public:
    float t = 0;
    void update() override {
        t += engine().time().deltaTime();
        transform().setPosition(Vec2{40 * std::sin(t * 0.3f), 3 * std::cos(t * 0.7f)});
    }
};

// Builds the scene as JSON. Its parts refer to each other by name: the FollowCamera follows
// "CameraTarget", and the two controllers list "Confiner" and the layers. A renamed object must be
// renamed in those lists too.
json level() {
    json objects = json::array();
    objects.push_back({{"name", "Game"}, {"template", "Game"}});
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}}}}});
    objects.push_back({{"name", "CM vcam1"},
                       {"components",
                        {{{"type", "FollowCamera"}, {"follow", "CameraTarget"}, {"damping", {0.4, 0.6}}},
                         {{"type", "ShakeCamera"}}}}});
    objects.push_back({{"name", "CameraTarget"},
                       {"components", {{{"type", "FollowCameraHandler"}, {"defaultSpeed", 8}}}}});
    // Gathers each name as its object is made, so the ParallaxController's list below holds
    // exactly the layers that exist.
    json layers = json::array();
    for (int i = 0; i < 8; ++i) {
        std::string name = "Layer " + std::to_string(i);
        layers.push_back(name);
        // Depths run from -4 to 3, one apart, so no two layers share a depth and all lie beyond
        // the camera at z -10.
        objects.push_back({{"name", name}, {"position", {0, 0, float(i) - 4}}});
    }
    objects.push_back({{"name", "Confiner"},
                       {"position", {0, 0}},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {90, 16}}, {"isTrigger", true}}}}});
    objects.push_back({{"name", "SceneManagement"},
                       {"components",
                        {{{"type", "SceneManagementController"}},
                         {{"type", "ConfinerController"}, {"List_Of_Confiners", {"Confiner"}}},
                         {{"type", "ParallaxController"}, {"backgrounds", layers}}}}});
    objects.push_back({{"name", "Player"}, {"tag", "Player"}});
    // Spreads the props over x -45 to 44 and y 0 to 6: prop 100 lands at x 100 % 90 - 45 = -35, y
    // 100 % 7 = 2.
    for (int i = 0; i < 500; ++i)
        objects.push_back({{"name", "Prop " + std::to_string(i)}, {"position", {float(i % 90) - 45, float(i % 7)}}});
    return {{"objects", objects}};
}

struct Level {
    Level() {
        EngineOptions o = bench::engineOptions();
        engine = std::make_unique<Engine>(o);
        engine->setBackend(&backend);
        engine->content().addScene("Matrix Fase 2 - Corredor Principal", level());
    }
    // Declared before the engine, which holds a pointer to it: members are destroyed in reverse
    // order, so the engine goes first.
    HeadlessBackend backend{{1280, 720}};
    std::unique_ptr<Engine> engine;
};

void BM_FrameWithCameraHandlersAndParallax(benchmark::State& state) {
    Level l;
    Engine& e = *l.engine;
    e.loadSceneNow("Matrix Fase 2 - Corredor Principal");
    // Added by code once the scene is loaded, since the JSON gives the Player no component that
    // moves it.
    e.find("Player")->addComponent<Wanderer>();
    for (int i = 0; i < 10; ++i) e.frame(1.0 / 60.0);
    game::Game* hub = game::Game::find(e);
    bench::measureFrames(state, e, [&](std::size_t i) {
        // Frames 0, 60, 120 and so on start the shake again; the frames between carry it on.
        if (i % 60 == 0) hub->StartshakeCamera(5, 1);
    });
}
BENCHMARK(BM_FrameWithCameraHandlersAndParallax)->Unit(benchmark::kMicrosecond);

void BM_LevelStartRestoringTheConfiner(benchmark::State& state) {
    Level l;
    Engine& e = *l.engine;
    e.loadSceneNow("Matrix Fase 2 - Corredor Principal");
    e.frame(1.0 / 60.0);
    // The hub is an object of the level, so the level has to be loaded before the name can be set.
    // The name must match both the box's object and its entry in List_Of_Confiners.
    game::Game::find(e)->ConfinerInUse = "Confiner";
    for (auto _ : state) {
        e.loadSceneNow("Matrix Fase 2 - Corredor Principal");
        e.frame(1.0 / 60.0);  // the first run: save, confiner by name, parallax layers
    }
}
BENCHMARK(BM_LevelStartRestoringTheConfiner)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
