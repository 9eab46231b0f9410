// A frame of a small level with the player walking back and forth on taps: the hub, the tap
// interpreter, the camera, the HUD, colliders and a few dozen props, logic and physics together.
// It plays the shipped "Tutorial" once that scene has a player; until then a level of the same
// make built here.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/camera/Camera.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/player/PlayerController.hpp"

namespace {

using engine::Vec2;
using nlohmann::json;

json component(const char* type, json fields = json::object()) {
    fields["type"] = type;
    return fields;
}

json box(Vec2 size, bool trigger) { return component("BoxCollider2D", {{"size", {size.x, size.y}}, {"isTrigger", trigger}}); }

json object(const std::string& name, Vec2 at, json components, const char* tag = "Untagged") {
    return {{"name", name}, {"tag", tag}, {"position", {at.x, at.y}}, {"components", std::move(components)}};
}

/// A stretch of level: ground, walls, doors, info areas, crates and lamps around the player.
json builtLevel() {
    json objects = json::array();
    objects.push_back({{"name", "Game"}, {"template", "Game"}});
    objects.push_back(object("Main Camera", {0, 0}, {component("Camera")}, "MainCamera"));
    objects.back()["position"] = {0, 0, -10};
    objects.push_back(object("Input", {0, 0}, {component("InputController", {{"timeToVerifyHoldingClick", 0.3}})}));
    objects.push_back(object("Ground", {0, -3}, {box({60, 1}, false)}, "Ground"));
    objects.push_back(object("Left Wall", {-15, 0}, {box({1, 10}, false)}));
    objects.push_back(object("Right Wall", {15, 0}, {box({1, 10}, false)}));
    json player = object("Player", {-6, -1.5f},
                         {component("Rigidbody2D", {{"bodyType", "Dynamic"}}), box({1, 2}, false),
                          component("SpriteRenderer", {{"size", {1, 2}}}), component("Animator"),
                          component("PlayerController", {{"walkSpeed", 3}, {"runningSpeed", 6}}),
                          component("HackController"), component("PlayerHealthController"),
                          component("ForeverRunController")},
                         "Player");
    player["layer"] = 9;
    player["children"] = {object("HackArea", {0, 0}, {box({2, 2}, true), component("HackAttackController")})};
    objects.push_back(player);
    for (int i = 0; i < 8; ++i) {
        float x = -12 + 3.5f * float(i);
        objects.push_back(object("Door " + std::to_string(i), {x, -1}, {box({1, 3}, true)}, "Door"));
        objects.push_back(object("Hint " + std::to_string(i), {x + 1, 3}, {box({2, 2}, true)}, "InfoArea"));
        objects.push_back(object("Crate " + std::to_string(i), {x + 1.5f, 1.5f}, {box({1, 1}, false)}));
        objects.push_back(object("Lamp " + std::to_string(i), {x, 4},
                                 {component("SpriteRenderer", {{"size", {0.5, 0.5}}})}));
    }
    objects.push_back(
        {{"name", "Hud"},
         {"components", {component("Canvas")}},
         {"children",
          {object("Life", {0, 0}, {component("Text", {{"sizeDelta", {200, 40}}, {"anchoredPosition", {-500, 300}}})}),
           object("Pause", {0, 0}, {component("Button", {{"sizeDelta", {80, 80}}, {"anchoredPosition", {560, 300}}})})}}});
    return {{"objects", objects}};
}

bool tutorialHasPlayer() {
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/scenes/tutorial.json");
    json scene = json::parse(in, nullptr, false);
    if (scene.is_discarded() || !scene.contains("objects")) return false;
    for (const json& o : scene["objects"])
        if (o.value("name", "") == "Player") return true;
    return false;
}

struct Level {
    engine::HeadlessBackend backend{{1280, 720}};
    std::unique_ptr<engine::Engine> e;
    game::PlayerController* player = nullptr;
    const char* label = "";

    Level() {
        engine::EngineOptions o = bench::engineOptions();
        e = std::make_unique<engine::Engine>(o);
        e->setBackend(&backend);
        if (tutorialHasPlayer() && e->loadSceneNow("Tutorial")) {
            label = "Tutorial";
        } else {
            e->content().addScene("Bench Level", builtLevel());
            if (!e->loadSceneNow("Bench Level")) return;
            label = "built level";
        }
        for (int i = 0; i < 60; ++i) e->frame(1.0 / 60.0);  // starts, landing, buffers
        if (engine::GameObject* p = e->find("Player")) player = p->getComponent<game::PlayerController>();
    }

    /// One frame; when the player stands, a tap four units to the other side of it first. True
    /// for a frame with a tap.
    bool frame() {
        using State = game::PlayerController::PlayerState;
        bool tap = player->playerState == State::IDLE;
        if (tap) {
            Vec2 at = player->transform().position().xy() + Vec2{right_ ? 4.0f : -4.0f, 0};
            Vec2 screen = engine::Camera::main(*e)->worldToScreen(engine::Vec3{at, 0});
            e->input().queue({engine::InputEvent::Kind::PointerDown, screen});
            e->input().queue({engine::InputEvent::Kind::PointerUp, screen});
            right_ = !right_;
        }
        e->frame(1.0 / 60.0);
        return tap;
    }

private:
    bool right_ = true;
};

void BM_TutorialFrame(benchmark::State& state) {
    Level level;
    if (!level.player) {
        // The log says why the scene was refused.
        for (const auto& line : level.e->log().lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
        state.SkipWithError("the level has no player");
        return;
    }
    state.SetLabel(level.label);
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
