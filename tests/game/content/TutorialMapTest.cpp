// The Tutorial's layout lives in its Tiled map: moving a passage, a spawn point or a confiner in
// tutorial.tmj moves it in the game, with nothing to change in the scene file.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/physics/BoxCollider2D.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "support/TestSupport.hpp"

using testing_support::ScratchDir;
using testing_support::TestEngine;

namespace {

constexpr float kTile = 64;  // pixels of the map a unit

// The shipped content with the map's objects of the given names moved by (dx, dy) pixels.
void copyWithMovedObjects(const std::filesystem::path& to, const std::vector<std::string>& names, float dx,
                          float dy) {
    std::filesystem::copy(GAME_CONTENT_DIR, to, std::filesystem::copy_options::recursive);
    auto file = to / "tilemaps" / "tutorial.tmj";
    nlohmann::json map = nlohmann::json::parse(std::ifstream(file));
    for (auto& layer : map["layers"]) {
        if (!layer.contains("objects")) continue;
        for (auto& o : layer["objects"]) {
            if (std::find(names.begin(), names.end(), o["name"].get<std::string>()) == names.end()) continue;
            o["x"] = o["x"].get<float>() + dx;
            o["y"] = o["y"].get<float>() + dy;
        }
    }
    std::ofstream(file) << map.dump(1);
}

struct Seen {
    engine::Vec3 passage;
    engine::Vec2 spawn, confinerCentre;
};

Seen load(const std::filesystem::path& content) {
    TestEngine t(content, "pt");
    EXPECT_TRUE(t->loadSceneNow("Tutorial"));
    auto* c = t->find("SceneManagement")->getComponent<game::SceneManagementController>();
    return {t->find("Level/Passagem A")->transform().position(), c->PlacesToRespawn.at(0),
            t->findAny("Confiners/Confiner 1")->getComponent<engine::BoxCollider2D>()->bounds().center()};
}

}  // namespace

TEST(TutorialMap, MovingObjectsInTheMapMovesThemInTheGame) {
    const Seen shipped = load(GAME_CONTENT_DIR);
    ScratchDir dir;
    copyWithMovedObjects(dir.path() / "content", {"Passagem A", "Chegada de Passagem A", "Confiner 1"}, 2 * kTile,
                         -kTile);
    const Seen moved = load(dir.path() / "content");
    // Two tiles right, one up (Tiled's y grows downwards).
    auto near = [](engine::Vec2 a, engine::Vec2 b) { return engine::distance(a, b) < 1e-4f; };
    EXPECT_TRUE(near(moved.passage.xy(), shipped.passage.xy() + engine::Vec2{2, 1}));
    EXPECT_TRUE(near(moved.spawn, shipped.spawn + engine::Vec2{2, 1}));
    EXPECT_TRUE(near(moved.confinerCentre, shipped.confinerCentre + engine::Vec2{2, 1}));
}
