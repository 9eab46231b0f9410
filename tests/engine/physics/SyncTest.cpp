// Transforms and bodies in step: a write anywhere above a collider moves it, a move to another
// parent moves it onto the body there, settings written by name apply, and what a step moved
// is in the transforms, also for a body below another.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"
#include "engine/core/FieldWrite.hpp"
#include "engine/physics/PhysicsInternals.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;

namespace {

TEST(Sync, AWriteAboveAColliderMovesItForTheNextQueryAndStep) {
    TestEngine t;
    auto& w = world(t);
    // A lamp two levels below an object with no body: its own static body must follow.
    GameObject& room = t->createObject("Room");
    GameObject& shelf = t->createObject("Shelf", &room);
    BoxCollider2D& lamp = box(t, "Lamp", {0, 0}, {1, 1}, true, &shelf);
    // A hand below an arm of a kinematic cart: it moves relative to the cart's body.
    GameObject& cart = t->createObject("Cart");
    body(cart, BodyType::Kinematic);
    GameObject& arm = t->createObject("Arm", &cart);
    BoxCollider2D& hand = box(t, "Hand", {0, -10}, {1, 1}, false, &arm);
    BoxCollider2D& player = box(t, "Player", {20, 0});
    body(player.gameObject(), BodyType::Kinematic);
    auto& log = player.gameObject().addComponent<ContactLog>();
    t.frames(2);

    room.transform().setPosition(Vec2{20, 0});
    EXPECT_EQ(w.overlapBoxFirst({20, 0}, {0.1f, 0.1f}, ~0u, true), &lamp) << "a query right after the write";
    EXPECT_EQ(w.pick({0, 0}), nullptr);
    step(t);
    EXPECT_EQ(log.events.front(), "enter Lamp");

    arm.transform().setLocalPosition({5, 0, 0});
    EXPECT_EQ(w.pick({5, -10}), &hand);
    EXPECT_EQ(hand.attachedBody(), cart.getComponent<Rigidbody2D>());
    cart.transform().setLocalScale({2, 2, 1});  // the hand's place and size scale with the cart
    EXPECT_EQ(w.pick({10, -20}), &hand);
    EXPECT_EQ(w.pick({10.9f, -20.9f}), &hand);
    t.frames(3);
    EXPECT_EQ(w.pick({10, -20}), &hand);
}

TEST(Sync, AColliderMovedToAnotherParentHangsOnTheBodyThere) {
    TestEngine t;
    auto& w = world(t);
    BoxCollider2D& crate = box(t, "Crate", {3, 0});
    GameObject& truck = t->createObject("Truck");
    Rigidbody2D& rb = body(truck, BodyType::Kinematic);
    t.frames(2);
    ASSERT_EQ(crate.attachedBody(), nullptr);

    crate.gameObject().setParent(&truck);
    EXPECT_EQ(w.pick({3, 0}), &crate);  // a query makes the move
    EXPECT_EQ(crate.attachedBody(), &rb);
    EXPECT_EQ(w.bodyCount(), 1u);  // its own static body is gone
    rb.setVelocity({50, 0});
    t.frames(6);  // 0.1 s: five steps
    EXPECT_EQ(crate.transform().position().x, truck.transform().position().x + 3);
    EXPECT_EQ(w.pick(crate.transform().position().xy()), &crate);

    crate.gameObject().setParent(nullptr);  // off again: it stays where it was
    Vec2 left = crate.transform().position().xy();
    t.frames(6);
    EXPECT_EQ(crate.attachedBody(), nullptr);
    EXPECT_EQ(w.bodyCount(), 2u);
    EXPECT_EQ(w.pick(left), &crate);
}

TEST(Sync, SettingsWrittenByNameApplyAtOnce) {
    TestEngine t;
    auto& w = world(t);
    std::string error;
    // A still player in a solid box that becomes a zone: only the write can begin the contact.
    BoxCollider2D& zone = box(t, "Zone", {0, 0}, {4, 4});
    BoxCollider2D& player = box(t, "Player", {0, 0});
    body(player.gameObject(), BodyType::Kinematic);
    auto& log = player.gameObject().addComponent<ContactLog>();
    step(t, 2);
    ASSERT_TRUE(writeField(zone, "isTrigger", true, error)) << error;
    step(t);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Zone", "stay Zone"}));
    ASSERT_TRUE(writeField(zone, "offset", Vec2{10, 0}, error)) << error;
    EXPECT_EQ(w.pick({11.9f, 0}), &zone);
    step(t);
    EXPECT_EQ(log.events.back(), "exit Zone");

    // A body made static, as content makes one, then dynamic by name: it falls, and its
    // transform with it.
    GameObject& crate = t->createObject("Crate");
    crate.transform().setPosition(Vec2{-20, 10});
    crate.setActive(false);
    crate.addComponent<BoxCollider2D>();
    Rigidbody2D& rb = crate.addComponent<Rigidbody2D>();
    rb.setBodyType(BodyType::Static);
    crate.setActive(true);
    step(t, 5);
    EXPECT_EQ(crate.transform().position().y, 10);
    ASSERT_TRUE(writeField(rb, "bodyType", std::string("Dynamic"), error)) << error;
    step(t, 5);
    EXPECT_LT(crate.transform().position().y, 9.99f);
    EXPECT_EQ(rb.position(), crate.transform().position().xy());
}

TEST(Sync, WhatAStepMovedIsInTheTransformsAlsoForABodyBelowAnotherAndOneThatFellAsleep) {
    TestEngine t;
    auto& w = world(t);
    box(t, "Ground", {0, -0.5f}, {40, 1});
    BoxCollider2D& player = box(t, "Player", {0, 3});
    Rigidbody2D& rb = body(player.gameObject(), BodyType::Dynamic, 1);
    // A zone on a kinematic body of its own, below the falling player.
    BoxCollider2D& reach = box(t, "HackArea", {2, 3}, {1, 1}, true, &player.gameObject());
    body(reach.gameObject(), BodyType::Kinematic);
    for (int i = 0; i < 200; ++i) {  // the fall, the landing and long past the body's sleep
        SCOPED_TRACE(i);
        step(t);
        ASSERT_EQ(rb.position(), player.transform().position().xy());
        Vec2 at = reach.transform().position().xy();
        ASSERT_EQ(at, player.transform().position().xy() + Vec2({2, 0}));
        ASSERT_EQ(w.pick(at), &reach);
    }
    EXPECT_NEAR(player.transform().position().y, 0.5f, 0.02f);
}

TEST(Sync, KinematicBodiesCarriedByTheirTransformStillMeetWhatTheyReach) {
    TestEngine t;
    box(t, "Ground", {0, -0.5f}, {80, 1});
    BoxCollider2D& crate = box(t, "Crate", {10, 0.5f});
    body(crate.gameObject(), BodyType::Dynamic, 1);
    auto& crateLog = crate.gameObject().addComponent<ContactLog>();
    // A zone alone on a kinematic body (as the player's hack area), and a cart with a solid box.
    BoxCollider2D& reach = box(t, "Reach", {-10, 0.5f}, {1, 1}, true);
    body(reach.gameObject(), BodyType::Kinematic);
    auto& reachLog = reach.gameObject().addComponent<ContactLog>();
    BoxCollider2D& cart = box(t, "Cart", {4, 0.5f});
    body(cart.gameObject(), BodyType::Kinematic);
    step(t, 60);  // long enough for everything at rest to fall asleep
    crateLog.clear();

    // Carried step by step across the resting crate, the zone meets it.
    for (int i = 0; i < 25; ++i) {
        reach.transform().translate({1, 0, 0});
        step(t);
    }
    EXPECT_EQ(reachLog.count("enter Crate"), 1);
    EXPECT_EQ(reachLog.count("exit Crate"), 1);

    // The cart carried into the crate touches it.
    for (int i = 0; i < 10 && crateLog.count("hit Cart") == 0; ++i) {
        cart.transform().translate({0.5f, 0, 0});
        step(t);
    }
    EXPECT_EQ(crateLog.count("hit Cart"), 1);

    // Left still inside a crate long asleep, the zone's body touches it with a solid box it
    // gains, or with the zone turned solid.
    reach.transform().setPosition(crate.transform().position());
    step(t, 60);
    crateLog.clear();
    box(t, "Bumper", crate.transform().position().xy(), {1, 1}, false, &reach.gameObject());
    step(t, 2);
    EXPECT_EQ(crateLog.count("hit Bumper"), 1);
    step(t, 60);
    reach.setTrigger(false);
    step(t, 2);
    EXPECT_EQ(crateLog.count("hit Reach"), 1);
}

TEST(Sync, InALevelOfKinematicBodiesOnlyTheyStillMeetZonesAndADynamicBodyThatComesLater) {
    TestEngine t;
    BoxCollider2D& zone = box(t, "Zone", {0, 0}, {2, 2}, true);  // the player's notice zone
    body(zone.gameObject(), BodyType::Kinematic);
    auto& zoneLog = zone.gameObject().addComponent<ContactLog>();
    BoxCollider2D& guard = box(t, "Guard", {-6, 0});
    body(guard.gameObject(), BodyType::Kinematic);
    step(t, 60);
    for (int i = 0; i < 12; ++i) {
        guard.transform().translate({1, 0, 0});
        step(t);
    }
    EXPECT_EQ(zoneLog.events.front(), "enter Guard");
    EXPECT_EQ(zoneLog.events.back(), "exit Guard");

    // A crate dropped in later, in the guard's way: carried on, the guard touches it.
    BoxCollider2D& crate = box(t, "Crate", {10, 0});
    body(crate.gameObject(), BodyType::Dynamic);
    auto& crateLog = crate.gameObject().addComponent<ContactLog>();
    step(t, 60);
    for (int i = 0; i < 8 && crateLog.count("hit Guard") == 0; ++i) {
        guard.transform().translate({0.5f, 0, 0});
        step(t);
    }
    EXPECT_EQ(crateLog.count("hit Guard"), 1);
}

TEST(Sync, KinematicBodiesLeftOutOfBoxTwoDsTreeAtRestAreStillFoundByQueriesAndMovedByAVelocity) {
    // With no dynamic body about, kinematic bodies at rest leave Box2D's broad phase: every
    // query must still see them where their transforms carried them, nearer or farther than
    // what the tree holds.
    TestEngine t;
    auto& w = world(t);
    BoxCollider2D& wall = box(t, "Wall", {5, 0}, {1, 4});
    BoxCollider2D& far = box(t, "Far", {14, 0}, {1, 4});
    BoxCollider2D& guard = box(t, "Guard", {-10, 0}, {1, 2});
    Rigidbody2D& guardBody = body(guard.gameObject(), BodyType::Kinematic);
    BoxCollider2D& zone = box(t, "Zone", {-20, 0}, {1, 1}, true);
    body(zone.gameObject(), BodyType::Kinematic);
    step(t, 60);  // long enough to fall asleep
    ASSERT_EQ(w.impl().parkedBodies.size(), 2u);

    guard.transform().setPosition(Vec2{10, 0});
    zone.transform().setPosition(Vec2{3, 3});
    EXPECT_EQ(w.pick({10, 0.9f}), &guard);
    EXPECT_EQ(w.pick({3, 3}), &zone);
    EXPECT_EQ(w.overlapBoxFirst({10, 0}, {0.2f, 0.2f}, kAllLayers), &guard);
    std::vector<Collider*> hits;
    w.overlapBox({5, 2.5f}, {4, 1}, kAllLayers, hits);
    EXPECT_EQ(hits, (std::vector<Collider*>{&wall, &zone}));
    w.overlapBox({5, 2.5f}, {4, 1}, kAllLayers, hits, false);
    EXPECT_EQ(hits, (std::vector<Collider*>{&wall}));

    RaycastHit hit = w.raycast({8, 0}, {1, 0}, 20);  // the guard stands before the far wall
    EXPECT_EQ(hit.collider, &guard);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4);
    EXPECT_EQ(hit.normal, (Vec2{-1, 0}));
    EXPECT_EQ(w.raycast({0, 0}, {1, 0}, 20).collider, &wall);  // and behind the near one
    EXPECT_EQ(w.raycast({0, 3}, {1, 0}, 20, kAllLayers, true).collider, &zone);
    EXPECT_EQ(w.raycast({10, 0}, {0, 1}, 5).distance, 0);  // from inside
    EXPECT_EQ(w.raycast({-10, 0}, {0, 1}, 5).collider, nullptr);  // nothing left where it was
    EXPECT_EQ(w.raycast({12, 0}, {1, 0}, 20).collider, &far);  // past it

    // A velocity sends it moving with Box2D again; stopped, it is left out once asleep.
    guardBody.setVelocity({5, 0});
    step(t, 10);
    EXPECT_NEAR(guard.transform().position().x, 11, 1e-4);
    EXPECT_EQ(w.impl().parkedBodies.size(), 1u);
    guardBody.setVelocity({});
    step(t, 60);
    EXPECT_EQ(w.impl().parkedBodies.size(), 2u);
    EXPECT_EQ(w.overlapBoxFirst({11, 0}, {0.2f, 0.2f}, kAllLayers), &guard);
}

TEST(Sync, ABodyLeftOutOfBoxTwoDsTreeMeetsTriggersWhereItWasCarriedScaledTurnedOrGivenABoxInTheSameStep) {
    // Its boxes are worked out from its shapes wherever it is: a box left from before would
    // miss the trigger, or meet the one it left.
    TestEngine t;
    auto& w = world(t);
    BoxCollider2D& crate = box(t, "Cart", {0, 0});
    GameObject& cart = crate.gameObject();
    body(cart, BodyType::Kinematic);
    BoxCollider2D& plank = box(t, "Plank", {30, 0});  // on a static body of its own
    auto zone = [&](const char* name, Vec2 at) -> ContactLog& {
        return box(t, name, at, {1, 1}, true).gameObject().addComponent<ContactLog>();
    };
    ContactLog& dock = zone("Dock", {10, 0});
    ContactLog& roof = zone("Roof", {10, 3.2f});  // above the dock, out of a 1-unit cart's reach
    ContactLog& bay = zone("Bay", {13.3f, 0});    // right of it, out of the cart's reach upright
    ContactLog& shed = zone("Shed", {30, 0});     // around the plank: two static ones never meet
    step(t, 60);
    ASSERT_EQ(w.impl().parkedBodies.size(), 1u);
    ASSERT_TRUE(dock.events.empty() && shed.events.empty());  // stays come every step: enters are counted

    cart.transform().setPosition(Vec2{10, 0});
    step(t);
    EXPECT_EQ(dock.count("enter Cart"), 1);

    plank.gameObject().setParent(&cart);  // now a box of the parked cart
    step(t);
    EXPECT_EQ(plank.attachedBody(), cart.getComponent<Rigidbody2D>());
    EXPECT_EQ(shed.count("enter Plank"), 1);

    cart.transform().setLocalScale({1, 6, 1});  // 6 units tall: up into the roof
    step(t);
    EXPECT_EQ(roof.count("enter Cart"), 1);
    ASSERT_TRUE(bay.events.empty());

    step(t, 60);
    ASSERT_EQ(w.impl().parkedBodies.size(), 1u);
    cart.transform().setRotation(90);  // lying along the floor: out of the roof, into the bay
    step(t);
    EXPECT_EQ(roof.count("exit Cart"), 1);
    EXPECT_EQ(bay.count("enter Cart"), 1);

    step(t, 60);
    ASSERT_EQ(w.impl().parkedBodies.size(), 1u);
    crate.setSize({1, 0.2f});  // 1.2 units long now: back out of the bay
    EXPECT_EQ(w.overlapBoxFirst({12.9f, 0}, {0.1f, 0.1f}, kAllLayers, false), nullptr) << "a query right after";
    EXPECT_EQ(w.overlapBoxFirst({10.5f, 0}, {0.1f, 0.1f}, kAllLayers, false), &crate);
    step(t);
    EXPECT_EQ(bay.count("exit Cart"), 1);
}

}  // namespace
