// Queries: the tap pick, overlap boxes against masks and ray casts.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;

namespace {

TEST(Pick, TakesTheColliderNearestTheCameraThenTheLastInSceneOrder) {
    TestEngine t;
    auto& w = world(t);
    BoxCollider2D& room = box(t, "Room", {0, 0}, {20, 10}, true);
    BoxCollider2D& door = box(t, "Door", {1, 0}, {2, 4}, true);
    BoxCollider2D& lamp = box(t, "Lamp", {1, 1}, {1, 1});
    lamp.transform().setPosition(Vec3{1, 1, 2});  // behind the door
    BoxCollider2D& guard = box(t, "Guard", {4, 0}, {1, 2});
    body(guard.gameObject(), BodyType::Kinematic);
    guard.transform().setPosition(Vec3{4, 0, -1});

    struct Case {
        Vec2 point;
        Collider* expected;
    };
    const Case cases[] = {
        {{-5, 0}, &room},    // only the room
        {{1, 0}, &door},     // same z as the room, later in scene order
        {{1, 1}, &door},     // the lamp is farther from the camera
        {{4, 0.9f}, &guard}, // nearest the camera, on its own body
        {{4, 1.1f}, &room},
        {{30, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(w.pick(c.point), c.expected);
    }

    // A child comes after its parent in scene order; ties among siblings go to the later one.
    BoxCollider2D& knob = box(t, "Knob", {1, 0}, {0.2f, 0.2f}, true, &door.gameObject());
    EXPECT_EQ(w.pick({1, 0}), &knob);
    BoxCollider2D& sticker = box(t, "Sticker", {1, 0}, {0.2f, 0.2f}, true, &door.gameObject());
    EXPECT_EQ(w.pick({1, 0}), &sticker);
    sticker.gameObject().setActive(false);
    EXPECT_EQ(w.pick({1, 0}), &knob);

    // Layers: the mask, and "Ignore Raycast" (layer 2) is out of the default mask.
    knob.gameObject().setLayer(2);
    EXPECT_EQ(w.pick({1, 0}), &door);
    EXPECT_EQ(w.pick({1, 0}, 1u << 2), &knob);
}

TEST(Pick, SeesTransformsWrittenSinceTheLastStep) {
    TestEngine t;
    auto& w = world(t);
    BoxCollider2D& guard = box(t, "Guard", {0, 0});
    body(guard.gameObject());
    BoxCollider2D& sign = box(t, "Sign", {0, 5});
    step(t);
    guard.transform().setPosition(Vec2{10, 0});
    sign.transform().setLocalScale({4, 1, 1});
    EXPECT_EQ(w.pick({10, 0}), &guard);
    EXPECT_EQ(w.pick({0, 0}), nullptr);
    EXPECT_EQ(w.pick({1.9f, 5}), &sign);  // scaled colliders grow with the object
}

TEST(OverlapBox, FindsTheCollidersOnTheMasksLayers) {
    TestEngine t;
    auto& w = world(t);
    const int ground = 10, player = 9;
    BoxCollider2D& floor = box(t, "Floor", {0, -0.5f}, {10, 1});
    floor.gameObject().setLayer(ground);
    BoxCollider2D& ledge = box(t, "Ledge", {0.5f, -0.05f}, {1, 0.1f});
    ledge.gameObject().setLayer(ground);
    BoxCollider2D& p = box(t, "Player", {0, 0.5f});
    p.gameObject().setLayer(player);
    BoxCollider2D& zone = box(t, "MusicStart", {0, 0}, {4, 4}, true);
    zone.gameObject().setLayer(ground);

    std::vector<Collider*> found;
    // The ground check: a thin box at the feet.
    w.overlapBox({0, 0}, {0.1f, 0.4f}, 1u << ground, found);
    EXPECT_EQ(found, (std::vector<Collider*>{&floor, &ledge, &zone}));
    w.overlapBox({0, 0}, {0.1f, 0.4f}, 1u << ground, found, false);
    EXPECT_EQ(found, (std::vector<Collider*>{&floor, &ledge}));
    w.overlapBox({0, 0}, {0.1f, 0.4f}, (1u << ground) | (1u << player), found, false);
    EXPECT_EQ(found, (std::vector<Collider*>{&floor, &ledge, &p}));
    w.overlapBox({0, 3}, {0.1f, 0.4f}, 1u << ground, found, false);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(w.overlapBoxFirst({3, 0}, {0.1f, 0.4f}, 1u << ground, false), &floor);
    EXPECT_EQ(w.overlapBoxFirst({3, 0}, {0.1f, 0.4f}, 1u << player), nullptr);
}

TEST(OverlapBox, CountsWhatIsWithinBothSkinsAndATurnedBoxByItsShape) {
    TestEngine t;
    auto& w = world(t);
    BoxCollider2D& floor = box(t, "Floor", {0, -0.5f}, {10, 1});  // its top at 0
    BoxCollider2D& diamond = box(t, "Diamond", {20, 0}, {2, 2});
    diamond.transform().setLocalRotation(45);
    struct Case {
        Vec2 center;
        Collider* found;
    };
    // A box of 0.2 by 0.2; shapes closer than their two skins (0.01 each) touch.
    const Case cases[] = {
        {{0, 0.1f}, &floor},      // on the floor
        {{0, 0.115f}, &floor},    // a gap of 0.015
        {{0, 0.13f}, nullptr},    // a gap of 0.03
        {{-5.1f, -1}, &floor},    // at a corner
        {{20.6f, 0.6f}, &diamond},
        {{21.2f, 1.2f}, nullptr},  // inside its bounds, outside the turned box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.center.x << ", " << c.center.y);
        EXPECT_EQ(w.overlapBoxFirst(c.center, {0.2f, 0.2f}, ~0u), c.found);
    }
}

TEST(Raycast, HitsTheFirstColliderAlongTheRay) {
    TestEngine t;
    auto& w = world(t);
    BoxCollider2D& near = box(t, "Near", {3, 0}, {1, 2});
    BoxCollider2D& far = box(t, "Far", {6, 0}, {1, 2});
    BoxCollider2D& mist = box(t, "Mist", {1.5f, 0}, {1, 1}, true);

    RaycastHit hit = w.raycast({0, 0}, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, &near);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4);
    EXPECT_EQ(hit.normal, (Vec2{-1, 0}));

    EXPECT_EQ(w.raycast({0, 0}, {1, 0}, 20, kDefaultRaycastLayers, true).collider, &mist);
    EXPECT_FALSE(w.raycast({0, 0}, {1, 0}, 2));  // too short
    EXPECT_EQ(w.raycast({0, 0}, {2, 0}, 20).collider, &near);  // the direction need not be unit
    near.gameObject().setLayer(8);
    EXPECT_EQ(w.raycast({0, 0}, {1, 0}, 20, ~(1u << 8)).collider, &far);
    EXPECT_FALSE(w.raycast({0, 0}, {-1, 0}, 20));

    // From inside a collider: hit at once, facing back along the ray.
    hit = w.raycast({6, 0}, {0, 1}, 5);
    EXPECT_EQ(hit.collider, &far);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.normal, (Vec2{0, -1}));
}

}  // namespace
