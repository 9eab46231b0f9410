// Who finds a trigger contact when things move: a moving trigger looks around itself, anything
// else that moves is held against the triggers that stand still. Each way round, with few
// things moving among many triggers and with every trigger moving, every contact begins and
// ends once; and shapes closer than their skins meet, whichever way the contact is found.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;

namespace {

TEST(TriggerPairs, EveryContactIsFoundWhicheverSideMoves) {
    struct Case {
        const char* name;
        bool triggerMoves, solidMoves, solidIsTrigger;
        int standingTriggers;  // elsewhere, so that only some of the triggers move
    };
    const Case cases[] = {
        {"a walker through a zone", false, true, false, 6},
        {"a moving zone over a post", true, false, false, 6},
        {"both toward each other", true, true, false, 6},
        {"two moving zones", true, true, true, 6},
        {"both moving, no other trigger", true, true, false, 0},
    };
    // Which of the two entered the world first decides which of them looks for the other.
    for (const Case& c : cases) {
        for (bool otherFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (otherFirst ? ", the other first" : ""));
            TestEngine t;
            for (int i = 0; i < c.standingTriggers; ++i)
                box(t, "Far " + std::to_string(i), {40.0f + 3 * float(i), 0}, {1, 1}, true);
            BoxCollider2D* first = otherFirst ? &box(t, "Other", {2, 0}, {1, 1}, c.solidIsTrigger) : nullptr;
            BoxCollider2D& zone = box(t, "Zone", {-2, 0}, {1, 1}, true);
            BoxCollider2D& other = first ? *first : box(t, "Other", {2, 0}, {1, 1}, c.solidIsTrigger);
            ContactLog& log = zone.gameObject().addComponent<ContactLog>();
            // Kinematic bodies, so that nothing but their velocity moves them.
            Rigidbody2D& zoneBody = body(zone.gameObject(), BodyType::Kinematic);
            Rigidbody2D& otherBody = body(other.gameObject(), BodyType::Kinematic);
            zoneBody.setVelocity({c.triggerMoves ? 5.0f : 0.0f, 0});
            otherBody.setVelocity({c.solidMoves ? -5.0f : 0.0f, 0});
            step(t, 80);  // they meet, pass and part (4 units apart, 0.1 or 0.2 a step)
            EXPECT_EQ(log.count("enter Other"), 1);
            EXPECT_EQ(log.count("exit Other"), 1);
            EXPECT_GT(log.count("stay Other"), 0);
        }
    }
}

TEST(TriggerPairs, BoxesMeetWithinTheirSkinsAndNoFurther) {
    // Box2D counts shapes as touching within two skins (0.02 units) of each other. Unturned boxes
    // are measured directly, turned ones by Box2D: both ways must agree.
    struct Case {
        const char* name;
        float gap;  // between the facing sides
        float zoneTurn;
        bool meet;
    };
    const Case cases[] = {
        {"overlapping", -0.1f, 0, true},      {"side to side", 0, 0, true},
        {"within the skins", 0.015f, 0, true}, {"just beyond the skins", 0.025f, 0, false},
        {"far", 1, 0, false},                  {"turned, within the skins", 0.015f, 90, true},
        {"turned, beyond the skins", 0.025f, 90, false},
    };
    for (const Case& c : cases) {
        // The walker comes in while the zone stands (held against the standing triggers), and the
        // zone comes in while the walker stands (the zone looks around itself).
        for (bool zoneMoves : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (zoneMoves ? ", the zone moves in" : ", the walker moves in"));
            TestEngine t;
            for (int i = 0; i < 3; ++i) box(t, "Far " + std::to_string(i), {40.0f + 3 * float(i), 0}, {1, 1}, true);
            BoxCollider2D& zone = box(t, "Zone", {0, 0}, {1, 1}, true);
            zone.transform().setRotation(c.zoneTurn);
            ContactLog& log = zone.gameObject().addComponent<ContactLog>();
            BoxCollider2D& walker = box(t, "Walker", {20, 0});
            body(walker.gameObject(), BodyType::Kinematic);
            step(t, 2);
            if (zoneMoves) {
                zone.transform().setPosition(Vec2{-20, 0});
                step(t, 2);
                walker.transform().setPosition(Vec2{1 + c.gap, 0});
                step(t, 2);
                zone.transform().setPosition(Vec2{0, 0});
            } else {
                walker.transform().setPosition(Vec2{1 + c.gap, 0});
            }
            step(t, 1);
            EXPECT_EQ(log.count("enter Walker"), (c.meet ? 1 : 0));
        }
    }
}

}  // namespace
