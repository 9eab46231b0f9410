// Trigger zones written in content: calls on the first entry and the last exit of a tagged object.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"
#include "engine/core/OperationCall.hpp"
#include "engine/physics/TriggerEvents.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;
using testing_support::TestLogger;

TEST(TriggerEvents, CallsOnFirstEntryAndLastExitOfTheTaggedObjectOnly) {
    TestEngine t;
    BoxCollider2D& zone = box(t, "Zone", {0, 0}, {2, 2}, true);
    auto& logger = t->createObject("Logger").addComponent<TestLogger>();
    auto& events = zone.gameObject().addComponent<TriggerEvents>();
    OperationCall enter;
    enter.target = &logger.gameObject();
    enter.component = "TestLogger";
    enter.operation = "logNow";
    events.onEnter.push_back(enter);
    events.onExit.push_back(enter);

    // The player: a kinematic body with a second collider on a child (its hack area).
    BoxCollider2D& player = box(t, "Player", {-3, 0}, {1, 1});
    player.gameObject().setTag("Player");
    Rigidbody2D& rb = body(player.gameObject(), BodyType::Kinematic);
    box(t, "HackArea", {-3, 0}, {0.5f, 0.5f}, true, &player.gameObject());
    BoxCollider2D& other = box(t, "Crate", {-3, 3}, {1, 1});
    body(other.gameObject(), BodyType::Kinematic);

    player.gameObject().transform().setPosition(Vec3{0, 0, 0});
    other.gameObject().transform().setPosition(Vec3{0, 0.5f, 0});
    step(t, 2);
    EXPECT_EQ(logger.timesLogged, 1);  // one call for the player, none for the crate
    EXPECT_EQ(events.inside, 2);
    (void)rb;
    player.gameObject().transform().setPosition(Vec3{5, 0, 0});
    step(t, 2);
    EXPECT_EQ(logger.timesLogged, 2);
    EXPECT_EQ(events.inside, 0);
}
