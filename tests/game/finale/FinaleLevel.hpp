#pragma once
// Small levels for the finale's tests, made of the game's own templates (hub, camera, scene
// controller, dialogue box, the runner, the boss, the particle) on a flat ground, loaded under
// the name of the scene they stand for: the finale's behaviours act only in "Matrix Fase 3".
#include <string>

#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/Game.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

namespace finale_level {

using engine::Vec2;
using nlohmann::json;

inline constexpr const char* kFinale = "Matrix Fase 3";
/// The top of the ground and where the runner starts (standing on it).
inline constexpr float kGroundTop = -1.35f;
inline constexpr Vec2 kStart{0, -0.55f};

inline json object(const std::string& name, Vec2 at, json components = json::array()) {
    return {{"name", name}, {"position", {at.x, at.y}}, {"components", std::move(components)}};
}

inline json box(Vec2 size, bool trigger, Vec2 offset = {0, 0}) {
    return {{"type", "BoxCollider2D"}, {"size", {size.x, size.y}}, {"offset", {offset.x, offset.y}}, {"isTrigger", trigger}};
}

/// A zone the runner meets: a trigger with a tag, standing on the ground at x.
inline json zone(const std::string& name, const std::string& tag, float x, Vec2 size = {1, 4}) {
    json o = object(name, {x, kGroundTop}, {box(size, true, {0, size.y / 2})});
    o["tag"] = tag;
    return o;
}

/// The frame of a playing scene and a long flat ground; `extra` objects go before the player.
inline json scene(json extra = json::array(), bool withPlayer = true) {
    json objects = json::array();
    json hub = {{"name", "Game"}, {"template", "Game"}};
    hub["components"] = {{{"type", "Game"}, {"RespawnPosition", {kStart.x, kStart.y}}}};
    objects.push_back(hub);
    objects.push_back({{"name", "Main Camera"}, {"template", "MainCamera"}});
    objects.push_back({{"name", "CameraRig"}, {"template", "CameraRig"}});
    objects.push_back({{"name", "SceneManagement"}, {"template", "SceneController"}});
    json ground = object("Ground", {200, kGroundTop - 0.5f}, {box({500, 1}, false)});
    ground["tag"] = "Ground";
    ground["layer"] = 10;
    objects.push_back(ground);
    for (auto& o : extra) objects.push_back(o);
    if (withPlayer) objects.push_back({{"name", "Player"}, {"template", "RunnerPlayer"}});
    objects.push_back({{"name", "FadeCanvas"}, {"template", "FadeCanvas"}});
    objects.push_back({{"name", "PauseCanvas"}, {"template", "PauseWindow"}});
    return {{"objects", objects}};
}

inline constexpr const char* kFlight = "MatrixFase01-Parte1";
/// Where the flight's camera looks: its view spans the five lanes, y -3 to 7.
inline constexpr Vec2 kFlightCamera{0, 2};

/// The flight stage's frame: a fixed camera over the lanes, the tap interpreter, a HUD button,
/// the landing point at `landingX` and the particle (the game's template) at (0, 2).
inline json flightScene(json extra = json::array(), float landingX = 200, Vec2 respawn = {0, 0}) {
    json objects = json::array();
    json hub = {{"name", "Game"}, {"template", "Game"}};
    hub["components"] = {{{"type", "Game"}, {"RespawnPosition", {respawn.x, respawn.y}}}};
    objects.push_back(hub);
    objects.push_back({{"name", "Main Camera"}, {"template", "MainCamera"}, {"position", {kFlightCamera.x, kFlightCamera.y, -10}}});
    objects.push_back(object("Input", {0, 0}, {{{"type", "InputController"}}}));
    objects.push_back({{"name", "SceneManagement"}, {"template", "SceneController"}});
    objects.push_back(object("PointOfLanding", {landingX, 2}));
    for (auto& o : extra) objects.push_back(o);
    json particle = {{"name", "ParticlePlayer"}, {"template", "ParticlePlayer"}, {"position", {0, 2}}};
    particle["components"] = {{{"type", "ForeverRunParticleController"}, {"PointOfLanding", "PointOfLanding"}}};
    objects.push_back(particle);
    objects.push_back({{"name", "HudCanvas"}, {"template", "Hud"}});
    objects.push_back({{"name", "FadeCanvas"}, {"template", "FadeCanvas"}});
    objects.push_back({{"name", "PauseCanvas"}, {"template", "PauseWindow"}});
    return {{"objects", objects}};
}

/// The screen point (pixels, origin bottom left) over a world point of the flight's camera.
inline Vec2 flightScreenOf(Vec2 world) {
    return {640 + 72 * (world.x - kFlightCamera.x), 360 + 72 * (world.y - kFlightCamera.y)};
}

struct Level {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    explicit Level(const json& json = scene(), const std::string& name = kFinale,
                   engine::PlatformKind platform = engine::PlatformKind::Desktop) {
        t->platform().setKind(platform);
        t->content().addScene(name, json);
        if (!t->loadSceneNow(name)) {
            std::string why;
            for (const auto& line : t->log().lines()) why += line.text + "\n";
            throw std::runtime_error("the level was refused:\n" + why);
        }
        // The first runs are over and the runner stands on the ground.
        t.frames(20);
    }

    engine::Engine& e() { return *t; }
    game::Game& hub() { return *game::Game::find(*t); }
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = t->findAny(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class C> C& get(const std::string& path) { return *object(path).getComponent<C>(); }
    game::ForeverRunController& run() { return get<game::ForeverRunController>("Player"); }
    game::PlayerController& player() { return get<game::PlayerController>("Player"); }
    engine::Rigidbody2D& body(const std::string& path = "Player") { return get<engine::Rigidbody2D>(path); }
    Vec2 at(const std::string& path = "Player") { return object(path).transform().position().xy(); }
    Vec2 velocity() { return body().velocity(); }

    void keyDown(engine::Key k) { t->input().queue({engine::InputEvent::Kind::KeyDown, {}, k}); }
    void keyUp(engine::Key k) { t->input().queue({engine::InputEvent::Kind::KeyUp, {}, k}); }
    /// A key pressed in one frame and released in the next.
    void press(engine::Key k) {
        keyDown(k);
        t.frames(1);
        keyUp(k);
        t.frames(1);
    }
    void tapAtScreen(Vec2 px) {
        t->input().queue({engine::InputEvent::Kind::PointerDown, px});
        t.frames(1);
        t->input().queue({engine::InputEvent::Kind::PointerUp, px});
        t.frames(1);
    }
    /// Places the runner on the ground at x (its velocity kept).
    void placeAt(float x) { body().setPosition({x, kStart.y}); }
    bool logged(const std::string& text) {
        for (const auto& line : t->log().lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace finale_level
