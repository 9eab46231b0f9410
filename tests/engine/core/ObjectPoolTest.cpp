// Copies kept for reuse: a copy given back is switched off and handed out again (its components
// hear onEnable once more), the longest idle first; a delayed give waits in game time; an object
// the pool never made is removed instead.
#include <gtest/gtest.h>

#include "engine/core/ObjectPool.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

TEST(ObjectPool, AGivenBackCopyIsHandedOutAgainActiveWhereAsked) {
    TestEngine t;
    t.loadJson("Empty", {{"objects", nlohmann::json::array()}});
    auto& pool = ObjectPool::of(*t);
    GameObject* first = pool.take("Lamp", {1, 2, 0});
    GameObject* second = pool.take("Lamp", {3, 0, 0});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(pool.copyCount("Lamp"), 2u);

    pool.give(*second);
    t.frames(1);
    pool.give(*first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.idleCount("Lamp"), 2u);
    GameObject* again = pool.take("Lamp", {5, 6, 0});
    EXPECT_EQ(again, second) << "the one idle longest";
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().position(), (Vec3{5, 6, 0}));
    EXPECT_EQ(pool.copyCount("Lamp"), 2u);
    EXPECT_EQ(pool.idleCount("Lamp"), 1u);
}

TEST(ObjectPool, ADelayedGiveWaitsAndAnObjectFromElsewhereIsRemoved) {
    TestEngine t;
    t.loadJson("Empty", {{"objects", nlohmann::json::array()}});
    auto& pool = ObjectPool::of(*t);
    GameObject* copy = pool.take("Lamp", {0, 0, 0});
    pool.give(*copy, 0.5f);
    t.seconds(0.4);
    EXPECT_TRUE(copy->activeSelf());
    t.seconds(0.2);
    EXPECT_FALSE(copy->activeSelf());

    Ref<GameObject> stranger = &t->createObject("Stranger");
    pool.give(*stranger);
    t.frames(1);
    EXPECT_FALSE(stranger) << "removed, not kept";
    EXPECT_EQ(pool.copyCount("Lamp"), 1u);
}

}  // namespace
