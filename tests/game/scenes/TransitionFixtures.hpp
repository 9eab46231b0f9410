#pragma once
// Small level scenes built in code for the door, camera and parallax tests: the shipped hub
// template, a main camera, the follow camera "CM vcam1" with its target, a scene controller
// with doors, spawn points, confiners and parallax layers, the fade, the tap interpreter and the
// player, which starts at the hub's respawn position.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.hpp"
#include "support/TestSupport.hpp"

namespace transition_fixtures {

using nlohmann::json;

struct Door {
    std::string name;
    bool isInAnotherScene = false;
    float spawnX = 0, spawnY = 0;
};

/// A confiner shape: a box with its centre and size, on an inactive object (a bound, not a wall).
struct Shape {
    std::string name;
    float x, y, w, h;
};

struct Layer {
    std::string name;
    float x, y, z;
};

struct Level {
    std::vector<Door> doors;
    std::vector<Shape> confiners;
    std::vector<Layer> layers;
    float followSpeed = 5;
    float temporarySpeed = 20;
    float smoothing = 1;
    /// Objects added as they are.
    std::vector<json> extra;
};

inline json vec(float x, float y) { return json::array({x, y}); }
inline json vec(float x, float y, float z) { return json::array({x, y, z}); }

inline json scene(const Level& l) {
    json transitions = json::array(), spawns = json::array(), confiners = json::array(), layers = json::array();
    json objects = json::array();
    objects.push_back({{"name", "Game"}, {"template", "Game"}});
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", vec(0, 0, -10)},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
    objects.push_back({{"name", "CM vcam1"},
                       {"components",
                        {{{"type", "FollowCamera"}, {"follow", "CameraTarget"}, {"damping", vec(0, 0)}},
                         {{"type", "ShakeCamera"}}}}});
    objects.push_back({{"name", "CameraTarget"},
                       {"components",
                        {{{"type", "FollowCameraHandler"},
                          {"defaultSpeed", l.followSpeed},
                          {"temporarySpeed", l.temporarySpeed}}}}});
    for (const Door& d : l.doors) {
        transitions.push_back(d.name);
        spawns.push_back(vec(d.spawnX, d.spawnY));
        objects.push_back({{"name", d.name},
                           {"tag", "Transition"},
                           {"components", {{{"type", "TransitionObject"}, {"isInAnotherScene", d.isInAnotherScene}}}}});
    }
    for (const Shape& s : l.confiners) {
        confiners.push_back(s.name);
        objects.push_back({{"name", s.name},
                           {"active", false},
                           {"position", vec(s.x, s.y)},
                           {"components", {{{"type", "BoxCollider2D"}, {"size", vec(s.w, s.h)}, {"isTrigger", true}}}}});
    }
    for (const Layer& b : l.layers) {
        layers.push_back(b.name);
        objects.push_back({{"name", b.name}, {"position", vec(b.x, b.y, b.z)}});
    }
    objects.push_back({{"name", "SceneManagement"},
                       {"components",
                        {{{"type", "SceneManagementController"},
                          {"Transitions", transitions},
                          {"PlacesToRespawn", spawns},
                          {"fadeObject", "Fade"}},
                         {{"type", "ConfinerController"}, {"List_Of_Confiners", confiners}},
                         {{"type", "ParallaxController"}, {"backgrounds", layers}, {"smoothing", l.smoothing}}}}});
    objects.push_back({{"name", "Fade"}, {"components", {{{"type", "Animator"}}}}});
    objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputController"}}}}});
    objects.push_back({{"name", "Player"}, {"tag", "Player"}, {"components", {{{"type", "PlayerController"}}}}});
    for (const json& e : l.extra) objects.push_back(e);
    return {{"objects", objects}};
}

/// The shipped hub, so the tests run against the hub the levels carry.
inline json hubTemplate() {
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/templates/Game.json");
    EXPECT_TRUE(in.good()) << "content/templates/Game.json";
    return json::parse(in, nullptr, false);
}

/// A test engine that knows the hub template and has a hub already, kept across loads as in
/// the game, so progress can be set up before a level loads.
inline std::unique_ptr<testing_support::TestEngine> engineWithHub() {
    auto t = std::make_unique<testing_support::TestEngine>();
    (*t)->content().addTemplate("Game", hubTemplate());
    t->loadJson("Boot", {{"objects", {{{"name", "Game"}, {"template", "Game"}}}}});
    return t;
}

}  // namespace transition_fixtures
