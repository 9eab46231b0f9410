// Solid contacts: where and how bodies meet, and that the layer matrix keeps pairs apart.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;

namespace {

// Members are initialised in the order written, and each one uses those above it: the engine must
// come first, and a box before its body and log. The crate's bottom starts at y = 0.5, so under a
// gravity of 9.81 it lands after about 0.32 s, or 16 steps of 0.02 s. The body helper's default
// gravity scale is 0, hence the explicit 1.
struct Landing {
    TestEngine t;
    BoxCollider2D& ground = box(t, "Ground", {0, -0.5f}, {20, 1});  // top at y = 0
    ContactLog& groundLog = ground.gameObject().addComponent<ContactLog>();
    BoxCollider2D& crate = box(t, "Crate", {0.25f, 1.0f}, {1, 1});
    Rigidbody2D& crateBody = body(crate.gameObject(), BodyType::Dynamic, 1);
    ContactLog& crateLog = crate.gameObject().addComponent<ContactLog>();
};

TEST(SolidContacts, ALandingReportsPointsAndTheNormalFacingEachSide) {
    Landing s;
    step(s.t, 40);
    // The whole list is compared, so a resting crate that left and hit the ground again would fail
    // here.
    ASSERT_EQ(s.crateLog.events, (std::vector<std::string>{"hit Ground"}));
    ASSERT_EQ(s.groundLog.events, (std::vector<std::string>{"hit Crate"}));

    // In a log's record, collider is the other side and otherCollider the listener's own.
    const Collision& c = s.crateLog.lastHit;
    EXPECT_EQ(c.collider, &s.ground);
    EXPECT_EQ(c.otherCollider, &s.crate);
    EXPECT_EQ(&c.gameObject(), &s.ground.gameObject());
    EXPECT_NEAR(c.normal.x, 0, 1e-5);
    EXPECT_NEAR(c.normal.y, 1, 1e-5);  // out of the ground, towards the crate
    EXPECT_LT(c.relativeVelocity.y, -1);  // the crate was falling onto it
    ASSERT_EQ(c.pointCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(c.points[i].point.y, 0, 0.02);
        // The corners are at x = 0.25 - 0.5 and 0.25 + 0.5. Taking the distance from the middle
        // accepts the two points in either order.
        EXPECT_NEAR(std::fabs(c.points[i].point.x - 0.25f), 0.5f, 0.02);
        EXPECT_EQ(c.points[i].normal, c.normal);
    }
    // The ground's record mirrors the crate's: normal and relative velocity change sign.
    EXPECT_NEAR(s.groundLog.lastHit.normal.y, -1, 1e-5);
    EXPECT_GT(s.groundLog.lastHit.relativeVelocity.y, 1);

    // Resting on the ground: the step wrote the body's place into the transform.
    EXPECT_NEAR(s.crate.transform().position().y, 0.5f, 0.02);
    EXPECT_NEAR(s.crateBody.velocity().y, 0, 0.05);

    // Lifted away by its transform: the contact exits with the next step.
    s.crate.transform().setPosition(Vec2{0.25f, 5});
    step(s.t);
    EXPECT_EQ(s.crateLog.events.back(), "leave Ground");
    EXPECT_EQ(s.groundLog.events.back(), "leave Crate");
}

TEST(SolidContacts, RemovingASideExitsAtOnce) {
    Landing s;
    step(s.t, 40);
    s.crateLog.clear();
    s.groundLog.clear();
    // No step follows before the check, so the exit is delivered inside this call.
    s.ground.setEnabled(false);
    EXPECT_EQ(s.crateLog.events, (std::vector<std::string>{"leave Ground"}));
    step(s.t, 20);
    EXPECT_LT(s.crate.transform().position().y, 0);  // nothing holds it up now
}

TEST(SolidContacts, LayersThatDoNotMeetPassThrough) {
    Landing s;
    // Set before the first step, so the pair never gets to touch. Resting on the ground would
    // leave the crate at y = 0.5.
    world(s.t).setLayersCollide(10, 11, false);
    s.ground.gameObject().setLayer(10);
    s.crate.gameObject().setLayer(11);
    step(s.t, 40);
    EXPECT_TRUE(s.crateLog.events.empty());
    EXPECT_LT(s.crate.transform().position().y, -1);
}

TEST(SolidContacts, ALayerChangeEndsAContactWithTheNextStep) {
    Landing s;
    step(s.t, 40);
    world(s.t).setLayersCollide(10, 11, false);
    s.ground.gameObject().setLayer(10);
    s.crate.gameObject().setLayer(11);
    // Unlike disabling a collider, changing layers reports nothing by itself. The contact stays
    // until the next step.
    EXPECT_EQ(s.crateLog.events.back(), "hit Ground");
    step(s.t);
    EXPECT_EQ(s.crateLog.events.back(), "leave Ground");
    step(s.t, 30);
    EXPECT_LT(s.crate.transform().position().y, 0);
}

TEST(SolidContacts, ChildCollidersOfABodyReportToTheBodysObjectToo) {
    TestEngine t;
    box(t, "Ground", {0, -0.5f}, {20, 1});
    GameObject& guard = t->createObject("Guard");
    guard.transform().setPosition(Vec3{0, 2, 0});
    // The guard has a body but no collider of its own, so what its log hears comes through the
    // child's box.
    body(guard, BodyType::Dynamic, 1);
    auto& guardLog = guard.addComponent<ContactLog>();
    BoxCollider2D& feet = box(t, "Feet", {0, 1.5f}, {1, 1}, false, &guard);
    auto& feetLog = feet.gameObject().addComponent<ContactLog>();
    step(t, 60);
    EXPECT_EQ(guardLog.events, (std::vector<std::string>{"hit Ground"}));
    EXPECT_EQ(feetLog.events, (std::vector<std::string>{"hit Ground"}));
    EXPECT_EQ(guardLog.lastHit.otherCollider, &feet);
    // The feet's centre rests at y = 0.5 and the guard stays 0.5 above it, as placed: 2 - 1.5.
    EXPECT_NEAR(guard.transform().position().y, 1.0f, 0.02);  // feet rest on the ground
}

}  // namespace
