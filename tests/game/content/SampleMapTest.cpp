// The shipped sample map: read with its external tileset, drawn by the Tilemap and merged into
// few boxes by the TilemapCollider.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/ContentLibrary.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Log.hpp"
#include "engine/tilemap/Tilemap.hpp"
#include "engine/tilemap/TilemapCollider.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;

namespace {

TEST(TiledMap, ReadsTheShippedSampleWithItsExternalTileset) {
    Log log;
    log.setEcho(false);
    ContentLibrary content(GAME_CONTENT_DIR, log);
    std::string error;
    auto map = TiledMap::load(content, "tilemaps/sample.tmj", error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->width, 20);
    EXPECT_EQ(map->height, 8);
    EXPECT_EQ(map->tileWidth, 32);
    ASSERT_EQ(map->tilesets.size(), 1u);
    const TiledTileset& ts = map->tilesets[0];
    EXPECT_EQ(ts.source, "tilemaps/sample_tiles.tsj");
    EXPECT_EQ(ts.image, "tilemaps/sample_tiles.png");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(GAME_CONTENT_DIR) / ts.image));
    EXPECT_EQ(ts.columns, 4);
    EXPECT_EQ(ts.tileCount, 8);
    // Tile layers only: the object layer is left out.
    ASSERT_EQ(map->layers.size(), 2u);
    EXPECT_EQ(map->layers[0].name, "Background");
    const TiledLayer* solid = map->layer("Solid");
    ASSERT_TRUE(solid);
    EXPECT_TRUE(solid->boolProperty("collision"));
    EXPECT_EQ(solid->gid(0, 6), 1u);   // ground top
    EXPECT_EQ(solid->gid(15, 2), 4u);  // the brick wall
    EXPECT_EQ(solid->gid(0, 0), 0u);
    EXPECT_EQ(solid->gid(20, 0), 0u);  // outside the map

    TileRef ref;
    ASSERT_TRUE(map->tile(6, ref));  // second row, second column of the picture
    EXPECT_EQ(ref.tileset, &ts);
    EXPECT_EQ(ref.localId, 5);
    EXPECT_EQ(ref.x, 32);
    EXPECT_EQ(ref.y, 32);
    EXPECT_EQ(ref.width, 32);
    EXPECT_FALSE(ref.flipHorizontal);
    ASSERT_TRUE(map->tile(6 | TiledMap::kFlipHorizontal | TiledMap::kFlipDiagonal, ref));
    EXPECT_EQ(ref.localId, 5);
    EXPECT_TRUE(ref.flipHorizontal);
    EXPECT_FALSE(ref.flipVertical);
    EXPECT_TRUE(ref.flipDiagonal);
    EXPECT_FALSE(map->tile(0, ref));
    EXPECT_FALSE(map->tile(9, ref));
}

// The sample map is 20 x 8 tiles; its top-left corner at (-10, 4) puts it around the origin,
// with the ground's top at y = -2 and the brick wall over x = 5..6.
nlohmann::json levelScene(bool trigger = false, float pixelsPerUnit = 0) {
    return {{"objects",
             {{{"name", "Level"},
               {"layer", 10},
               {"position", {-10, 4, 0}},
               {"components",
                {{{"type", "Tilemap"}, {"map", "tilemaps/sample.tmj"}, {"pixelsPerUnit", pixelsPerUnit}},
                 {{"type", "TilemapCollider"}, {"isTrigger", trigger}}}}}}}};
}

TEST(TilemapCollider, MergesTheSolidLayerIntoFewBoxes) {
    TestEngine t(GAME_CONTENT_DIR);
    t.loadJson("level", levelScene());
    auto* collider = t->find("Level")->getComponent<TilemapCollider>();
    ASSERT_TRUE(collider);
    struct Box {
        Vec2 center, size;
    };
    // Greedy from the top-left: the wall takes the ground's column under it.
    const Box expected[] = {
        {{15.5f, -5}, {1, 6}},   // brick wall, down through the ground
        {{7, -3.5f}, {4, 1}},    // metal platform
        {{12, -6.5f}, {2, 3}},   // hazard tiles, with the ground below them
        {{5.5f, -7}, {11, 2}},   // ground left of them
        {{14, -7}, {2, 2}},      // ground between them and the wall
        {{18, -7}, {4, 2}},      // ground right of the wall
    };
    ASSERT_EQ(collider->boxes().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(collider->boxes()[i].center, expected[i].center);
        EXPECT_EQ(collider->boxes()[i].size, expected[i].size);
    }
    EXPECT_EQ(collider->bounds().min, (Vec2{-10, -4}));
    EXPECT_EQ(collider->bounds().max, (Vec2{10, 2}));

    auto& w = world(t);
    EXPECT_EQ(w.pick({-2.5f, 0.5f}), collider);  // on the platform
    EXPECT_EQ(w.pick({-2.5f, 1.5f}), nullptr);   // in front of the background only
    EXPECT_EQ(w.overlapBoxFirst({0, -2}, {0.1f, 0.4f}, 1u << 10), collider);  // a ground check
}

TEST(TilemapCollider, ABodyMeetsTheWholeMapOnce) {
    TestEngine t(GAME_CONTENT_DIR);
    t.loadJson("level", levelScene());
    // Against the wall, above the ground right of it: it will touch two boxes.
    BoxCollider2D& crate = box(t, "Crate", {6.5f, -1.0f});
    Rigidbody2D& rb = body(crate.gameObject(), BodyType::Dynamic, 1);
    auto& log = crate.gameObject().addComponent<ContactLog>();
    step(t, 50);
    EXPECT_EQ(log.events, (std::vector<std::string>{"hit Level"}));
    EXPECT_NEAR(crate.transform().position().y, -1.5f, 0.02f);
    // Sliding away from the wall ends one touch, not the contact.
    rb.setVelocity({3, 0});
    step(t, 10);
    EXPECT_GT(crate.transform().position().x, 6.8f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"hit Level"}));
}

TEST(TilemapCollider, AsATriggerReportsOneContactAcrossTiles) {
    TestEngine t(GAME_CONTENT_DIR);
    t.loadJson("level", levelScene(true));
    BoxCollider2D& player = box(t, "Player", {30, -2}, {1, 2});
    body(player.gameObject(), BodyType::Kinematic);
    auto& log = player.gameObject().addComponent<ContactLog>();
    player.transform().setPosition(Vec2{5.5f, -2});  // across the wall and the ground
    step(t, 2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Level", "stay Level", "stay Level"}));
}

TEST(Tilemap, ScalesTilesByPixelsPerUnitAndListsWhatToDraw) {
    TestEngine t(GAME_CONTENT_DIR);
    t.loadJson("level", levelScene(false, 64));
    GameObject& level = *t->find("Level");
    auto* map = level.getComponent<Tilemap>();
    ASSERT_TRUE(map && map->data());
    EXPECT_EQ(map->cellSize(), (Vec2{0.5f, 0.5f}));
    Rect cell = map->cellRect(2, 1);
    EXPECT_EQ(cell.min, (Vec2{1, -1}));
    EXPECT_EQ(cell.max, (Vec2{1.5f, -0.5f}));
    EXPECT_EQ(level.getComponent<TilemapCollider>()->bounds().max, (Vec2{0, 3}));

    int tiles = 0, ground = 0;
    map->forEachTile([&](const TiledLayer& layer, int col, int row, Rect r, const TileRef& ref) {
        ++tiles;
        if (layer.name == "Solid" && row == 6) {
            ++ground;
            EXPECT_EQ(r.min, (Vec2{0.5f * float(col), -3.5f}));
            EXPECT_EQ(ref.tileset->image, "tilemaps/sample_tiles.png");
        }
    });
    EXPECT_EQ(tiles, 120 + 50);  // the whole background, and the solid tiles
    EXPECT_EQ(ground, 20);
}

}  // namespace
