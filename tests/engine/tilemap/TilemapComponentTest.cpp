// The Tilemap and TilemapCollider components on a refused map, and on the map read instead.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/tilemap/Tilemap.hpp"
#include "engine/tilemap/TilemapCollider.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::ScratchDir;
using testing_support::TestEngine;

namespace {

// Loads a scene of one object carrying a Tilemap and a TilemapCollider, then compares the tiles
// the first hands out with the boxes the second builds. One test narrows the drawn layer and finds
// the boxes unchanged. The other starts from a refused map, which leaves both components empty in
// a scene that still loads, and then calls setMap so that boxes and world picks appear.
nlohmann::json levelScene(const std::string& map) {
    return {{"objects",
             {{{"name", "Level"},
               {"layer", 10},
               {"position", {-10, 4, 0}},
               {"components", {{{"type", "Tilemap"}, {"map", map}}, {{"type", "TilemapCollider"}}}}}}}};
}

TEST(Tilemap, ALayerNamedShowsThatLayerAlone) {
    // The fixture map: "Decor" (1 tile), the group's "Level/Walls" (12) and its hidden layer.
    struct Case {
        const char* layer;
        int tiles;
    };
    // Naming a hidden layer does not reveal it, and a name the map lacks gives no tiles instead of
    // falling back to the others.
    for (Case c : {Case{"", 13}, Case{"Level/Walls", 12}, Case{"Decor", 1}, Case{"Level/Hidden", 0},
                   Case{"Nothing here", 0}}) {
        TestEngine t;
        auto scene = levelScene("tilemaps/steps.tmj");
        // The Tilemap is picked by its index, so it has to stay first in the component list of
        // levelScene.
        scene["objects"][0]["components"][0]["layer"] = c.layer;
        t.loadJson("level", scene);
        GameObject& level = *t->find("Level");
        int tiles = 0;
        level.getComponent<Tilemap>()->forEachTile([&](const TiledLayer&, int, int, Rect, const TileRef&) { ++tiles; });
        EXPECT_EQ(tiles, c.tiles) << c.layer;
        // The collider keeps its solid layer whatever is drawn.
        EXPECT_EQ(level.getComponent<TilemapCollider>()->boxes().size(), 3u) << c.layer;
    }
}

TEST(Tilemap, AMalformedMapIsReportedAndLeavesTheObjectEmpty) {
    ScratchDir content;
    std::filesystem::create_directories(content.path() / "tilemaps");
    // Well-formed JSON, so the refusal comes from the absent field and not from the parser. The
    // stream is a temporary: it closes at the end of this statement, before the engine reads the
    // file.
    std::ofstream(content.path() / "tilemaps" / "broken.tmj") << R"({"orientation": "orthogonal", "width": 2})";
    TestEngine t(content.path());
    t.loadJson("level", levelScene("tilemaps/broken.tmj"));
    GameObject* level = t->find("Level");
    ASSERT_TRUE(level);  // the scene itself loads
    EXPECT_TRUE(t->log().contains("tilemaps/broken.tmj: \"height\" is missing"));
    EXPECT_EQ(level->getComponent<Tilemap>()->data(), nullptr);
    EXPECT_TRUE(level->getComponent<TilemapCollider>()->boxes().empty());
    step(t, 2);
    EXPECT_EQ(world(t).pick({0, 0}), nullptr);

    // Another map, read at run time: the collider follows.
    std::filesystem::create_directories(content.path() / "pictures");
    std::filesystem::copy_file(testing_support::fixture("pictures/blocks.png"), content.path() / "pictures" / "blocks.png");
    std::filesystem::copy_file(testing_support::fixture("tilemaps/steps.tmj"), content.path() / "tilemaps" / "steps.tmj");
    level->getComponent<Tilemap>()->setMap("tilemaps/steps.tmj");
    EXPECT_EQ(level->getComponent<TilemapCollider>()->boxes().size(), 3u);
    // The point is (-4.5, 2.5), right of and below the object's position. No step runs after
    // setMap, so the new boxes can be picked at once.
    EXPECT_NE(world(t).pick({-10 + 5.5f, 4 - 1.5f}), nullptr);
}

}  // namespace
