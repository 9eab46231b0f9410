#pragma once
// The tap level with the scene flow and the game's own guards: each guard is a copy of a shipped
// guard template, placed and tuned per test as a level file would. The player starts at
// (-4, -1.5); guards stand at the player's height, so the distances below are along x.
#include <string>
#include <vector>

#include "engine/animation/Animator.hpp"
#include "engine/core/ObjectPool.hpp"
#include "engine/physics/Physics.hpp"
#include "game/camera/FollowCameraHandler.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/enemies/EnemyHackController.hpp"
#include "game/player/HackAttackController.hpp"
#include "game/player/HackController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/player/TapLevel.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace guard_level {

using engine::Vec2;

struct Guard {
    std::string name;
    std::string templateName = "GuardSniper";
    Vec2 at{0, -1.5f};
    /// Fields of its EnemyController, over the template's.
    nlohmann::json fields = nlohmann::json::object();
    /// Fields of its EnemyHackController.
    nlohmann::json hackFields = nlohmann::json::object();
};

/// The tap level with a scene controller and the guards; the hub carries `hack`.
inline nlohmann::json scene(const std::vector<Guard>& guards, const char* hack = "Level_0") {
    nlohmann::json j = tap_level::scene();
    tap_level::objectIn(j, "Game")["components"][0]["hackLVL"] = hack;
    j["objects"].push_back({{"name", "SceneManagement"},
                            {"components", {{{"type", "SceneManagementController"}}}}});
    // What the camera watches: the player, or a guard the player steers.
    j["objects"].push_back({{"name", "CameraTarget"}, {"components", {{{"type", "FollowCameraHandler"}}}}});
    for (const Guard& g : guards) {
        nlohmann::json controller = g.fields;
        controller["type"] = "EnemyController";
        nlohmann::json hack = g.hackFields;
        hack["type"] = "EnemyHackController";
        j["objects"].push_back({{"name", g.name},
                                {"template", g.templateName},
                                {"position", {g.at.x, g.at.y}},
                                {"components", {controller, hack}}});
    }
    return j;
}

struct GuardLevel : tap_level::TapLevel {
    explicit GuardLevel(const std::vector<Guard>& guards, const char* hack = "Level_0")
        : TapLevel("Level", scene(guards, hack)) {}
    /// A scene made with scene() and changed further.
    explicit GuardLevel(const nlohmann::json* json) : TapLevel("Level", *json) {}

    game::EnemyController& guard(const char* name) { return *object(name).getComponent<game::EnemyController>(); }
    game::EnemyHackController& hackOf(const char* name) {
        return *object(name).getComponent<game::EnemyHackController>();
    }
    Vec2 guardAt(const char* name) { return object(name).transform().position().xy(); }
    game::SceneManagementController& flow() { return *object("SceneManagement").getComponent<game::SceneManagementController>(); }
    int life() { return player().health->Life; }
    engine::GameObject* watched() { return hub().followCameraHandler->gameObjectToFollow.get(); }
    /// Taps the guard and lets the player go for it; true once the hack lands (within 3 s).
    bool hackByTap(const char* name) {
        tap(guardAt(name));
        return runUntil([&] { return hackOf(name).enemyHacked; }, 3);
    }
    /// Puts the player at `p` and stops it there.
    void placePlayer(Vec2 p) {
        player().transform().setPosition(p);
        hub().resetPlayerPosition();
    }
    /// Runs frames until `done` holds, at most `seconds`; false if it never did.
    template <class F> bool runUntil(F&& done, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            t.frames(1);
        }
        return done();
    }
};

}  // namespace guard_level
