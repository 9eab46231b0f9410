// The physics step itself: what it costs the game and what it leaves out.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "PhysicsTestSupport.hpp"
#include "engine/physics/PhysicsInternals.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;

namespace {

TEST(Step, BoxTwoDsProfileTimersAreNotRun) {
    // The game's own timer stands in for Box2D's: a busy step, which the system clock would
    // see take time, reads zero throughout.
    TestEngine t;
    box(t, "Ground", {0, -1}, {200, 1});
    BoxCollider2D* top = nullptr;
    for (int i = 0; i < 100; ++i) {
        top = &box(t, "Crate " + std::to_string(i), {float(i % 20) * 1.1f - 11, float(i / 20) * 1.1f + 0.5f});
        body(top->gameObject(), BodyType::Dynamic, 1);
    }
    step(t, 30);
    const b2Profile& p = world(t).impl().world.GetProfile();
    EXPECT_EQ(p.step, 0.0f);
    EXPECT_EQ(p.solve, 0.0f);
    EXPECT_EQ(p.broadphase, 0.0f);
    // And the step still did its work: the top row fell onto the rows below.
    EXPECT_LT(top->transform().position().y, 4.9f);
    EXPECT_GT(top->transform().position().y, 3.5f);
}

/// Hears stays through a base that declares them.
class InheritedLog : public ContactLog {};
/// Declares no stays of its own.
class Deaf : public Component {
public:
    int enters = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
};

TEST(Step, StaysReachEveryComponentThatHearsThemOnBothSides) {
    TestEngine t;
    BoxCollider2D& zone = box(t, "Zone", {0, 0}, {2, 2}, true);
    ContactLog& zoneLog = zone.gameObject().addComponent<ContactLog>();
    Deaf& deaf = zone.gameObject().addComponent<Deaf>();
    GameObject& walker = t->createObject("Walker");
    body(walker, BodyType::Kinematic);
    InheritedLog& walkerLog = walker.addComponent<InheritedLog>();
    // The walker's box hangs on a child: its stays reach the child's and the body's components.
    BoxCollider2D& hitBox = box(t, "Hit box", {0, 0}, {1, 1}, false, &walker);
    ContactLog& hitLog = hitBox.gameObject().addComponent<ContactLog>();
    step(t, 3);
    EXPECT_EQ(zoneLog.count("stay Hit box"), 3);
    EXPECT_EQ(walkerLog.count("stay Zone"), 3);
    EXPECT_EQ(hitLog.count("stay Zone"), 3);
    EXPECT_EQ(deaf.enters, 1);
    // A component switched off hears nothing more; switched back on, it hears them again.
    hitLog.setEnabled(false);
    step(t, 2);
    hitLog.setEnabled(true);
    step(t, 1);
    EXPECT_EQ(hitLog.count("stay Zone"), 4);
}

}  // namespace
