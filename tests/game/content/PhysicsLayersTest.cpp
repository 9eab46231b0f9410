// The game's physics layers and collision matrix, as the shipped physics.json names them.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestSupport.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;

namespace {

TEST(PhysicsLayers, TheShippedFileNamesTheGamesLayers) {
    TestEngine t(GAME_CONTENT_DIR);
    auto& w = world(t);
    for (auto& l : t->log().lines()) EXPECT_NE(l.level, Log::Level::Error) << l.text;
    // The player's object is on layer 9, hidden on 15, dead on 13.
    ASSERT_EQ(w.layerFromName("Player"), 9);
    EXPECT_EQ(w.layerFromName("HiddenPlayer"), 15);
    EXPECT_EQ(w.layerFromName("DeadPlayer"), 13);
    for (const char* name : {"Default", "Ignore Raycast", "UI", "Enemy", "Ground", "Bullet", "Interactable"})
        ASSERT_GE(w.layerFromName(name), 0) << name;
    int enemy = w.layerFromName("Enemy"), bullet = w.layerFromName("Bullet"), ground = w.layerFromName("Ground");
    EXPECT_EQ(w.mask({"Ground", "Player", "NoSuchLayer"}), (1u << ground) | (1u << 9));
    EXPECT_EQ(w.layerName(9), "Player");
    // Hidden and dead players are out of the guards' reach; everyone stands on the ground.
    EXPECT_FALSE(w.layersCollide(15, enemy));
    EXPECT_FALSE(w.layersCollide(enemy, 13));
    EXPECT_FALSE(w.layersCollide(15, bullet));
    EXPECT_TRUE(w.layersCollide(9, enemy));
    EXPECT_TRUE(w.layersCollide(9, bullet));
    for (int l : {9, 13, 15, enemy}) EXPECT_TRUE(w.layersCollide(l, ground)) << l;
}

}  // namespace
