#pragma once
// A small side-view level for tap and walking tests: the hub, a camera, the interpreter, a ground,
// a door, a passage, a crate, an info area, the player and a HUD button with a life text. The
// player is the game's own template, on the game's own layers (the engine runs on the shipped
// content folder), and comes late in scene order as in the levels. The camera shows 72 pixels a
// unit with the world's origin at the screen's centre.
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/input/InputController.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

namespace tap_level {

using engine::InputEvent;
using engine::Vec2;

inline nlohmann::json scene(std::initializer_list<const char*> without = {}) {
    std::ifstream in(testing_support::fixture("scenes/tap_level.json"));
    nlohmann::json j = nlohmann::json::parse(in);
    auto& objects = j["objects"];
    for (const char* name : without)
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if ((*it)["name"] == name) {
                objects.erase(it);
                break;
            }
    return j;
}

/// The named object's entry in a scene's JSON.
inline nlohmann::json& objectIn(nlohmann::json& scene, const char* name) {
    for (auto& o : scene["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error(std::string("no object ") + name + " in the tap level");
}

/// Overrides fields of one of the player template's components, as a level file would.
inline void setPlayerFields(nlohmann::json& scene, const nlohmann::json& component) {
    objectIn(scene, "Player")["components"].push_back(component);
}

inline Vec2 screenOf(Vec2 world) { return {640 + 72 * world.x, 360 + 72 * world.y}; }

struct TapLevel {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    explicit TapLevel(const std::string& name = "Level", const nlohmann::json& json = scene()) {
        t.loadJson(name, json);
        // The first runs are over and a dynamic player has landed.
        t.frames(30);
    }

    engine::Engine& e() { return *t; }
    game::Game& hub() { return *game::Game::find(*t); }
    game::InputController& input() { return *t->find("Input")->getComponent<game::InputController>(); }
    game::PlayerController& player() { return *t->find("Player")->getComponent<game::PlayerController>(); }
    engine::GameObject& object(const char* path) { return *t->find(path); }
    Vec2 playerAt() { return player().transform().position().xy(); }

    void downAtScreen(Vec2 px) { t->input().queue({InputEvent::Kind::PointerDown, px}); }
    void down(Vec2 world) { downAtScreen(screenOf(world)); }
    void moveTo(Vec2 world) { t->input().queue({InputEvent::Kind::PointerMove, screenOf(world)}); }
    void up() { t->input().queue({InputEvent::Kind::PointerUp, t->input().pointerPosition()}); }
    /// Pressed in one frame, released in the next.
    void tapAtScreen(Vec2 px) {
        downAtScreen(px);
        t.frames(1);
        up();
        t.frames(1);
    }
    void tap(Vec2 world) { tapAtScreen(screenOf(world)); }
};

}  // namespace tap_level
