// Every shipped scene and template loads: no unknown type, field, enum value or path.
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/tilemap/TilemapCollider.hpp"
#include "support/TestSupport.hpp"

using testing_support::TestEngine;

// One engine goes through the whole catalogue, so a scene is loaded after the frames of the one
// before it, not into a fresh engine.
TEST(ShippedContent, EverySceneOfTheCatalogueLoadsAndRunsAFewFrames) {
    TestEngine t(GAME_CONTENT_DIR, "pt");
    ASSERT_FALSE(t->content().catalogue().empty());
    for (const auto& entry : t->content().catalogue()) {
        SCOPED_TRACE(entry.name);
        // Without this, an error logged by an earlier scene would be charged to this one too.
        t->log().clear();
        ASSERT_TRUE(t->loadSceneNow(entry.name)) << t->log().lines().back().text;
        t.frames(3);
        for (const auto& line : t->log().lines()) {
            EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
            // Searched at whatever level the line was logged, since the check above lets anything
            // but an Error through.
            EXPECT_EQ(line.text.find("beyond the physics' limits"), std::string::npos) << line.text;
        }
    }
}

TEST(ShippedContent, TheTutorialWallsMergeIntoFewBoxes) {
    TestEngine t(GAME_CONTENT_DIR, "pt");
    t->content().addScene("Walls", {{"objects", {{{"name", "Walls"},
                                                  {"components", {{{"type", "Tilemap"}, {"map", "tilemaps/tutorial.tmj"}},
                                                                  {{"type", "TilemapCollider"}}}}}}}});
    ASSERT_TRUE(t->loadSceneNow("Walls"));
    auto* c = t->find("Walls")->getComponent<engine::TilemapCollider>();
    ASSERT_NE(c, nullptr);
    // Floor, two outer walls and the wall between the stretches.
    EXPECT_GE(c->boxes().size(), 4u);
    // The upper bound is what proves the merging: a collider that kept a box for each tile would
    // still pass the lower one.
    EXPECT_LE(c->boxes().size(), 6u);
}
