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

// A world's contacts, down to the impulses Box2D keeps for its next step.
std::vector<float> contactState(TestEngine& t) {
    std::vector<float> out;
    for (b2Contact* c = world(t).impl().world.GetContactList(); c; c = c->GetNext()) {
        out.push_back(c->IsTouching());
        for (int i = 0; i < c->GetManifold()->pointCount; ++i) {
            out.push_back(c->GetManifold()->points[i].normalImpulse);
            out.push_back(c->GetManifold()->points[i].tangentImpulse);
        }
    }
    return out;
}

TEST(Step, StepsWhereEverythingSleepsEndAsBoxTwoDsFullStepWould) {
    // Two worlds alike, one of which takes every step through Box2D: a crate, and one on it, fall
    // into a zone and sleep there, a walker is sent off and comes to rest, a step length changes, the crate
    // is pushed along the ground (where Box2D's warm start scales by the change of length). Bodies, contacts and events agree step by step, while one world leaves out the
    // steps where all sleeps.
    struct Scene {
        TestEngine t;
        Rigidbody2D* crate = nullptr;
        Rigidbody2D* top = nullptr;  // a crate on the crate
        Rigidbody2D* walker = nullptr;
        ContactLog* zoneLog = nullptr;
        ContactLog* crateLog = nullptr;
        explicit Scene(bool skip) {
            world(t).impl().skipIdleSteps = skip;
            box(t, "Ground", {0, -1}, {40, 1});
            BoxCollider2D& zone = box(t, "Zone", {0, 0.5f}, {3, 2}, true);
            zoneLog = &zone.gameObject().addComponent<ContactLog>();
            BoxCollider2D& c = box(t, "Crate", {0, 2});
            crate = &body(c.gameObject(), BodyType::Dynamic, 1);
            crateLog = &c.gameObject().addComponent<ContactLog>();
            top = &body(box(t, "Top", {0.3f, 3.5f}).gameObject(), BodyType::Dynamic, 1);
            walker = &body(box(t, "Walker", {6, 0}).gameObject(), BodyType::Kinematic);
        }
    };
    Scene full(false), skipping(true);
    for (int s = 0; s < 400; ++s) {
        SCOPED_TRACE(testing::Message() << "step " << s);
        for (Scene* scene : {&full, &skipping}) {
            if (s == 100) scene->walker->transform().setPosition(Vec3{1, 0, 0});  // into the zone
            if (s == 150) scene->walker->setVelocity({2, 0});
            if (s == 160) scene->walker->setVelocity({0, 0});
            if (s == 250) scene->crate->addImpulse({0.5f, 0});  // along the ground, still on it
            world(scene->t).physicsStep(s >= 200 && s < 300 ? 0.01f : 0.02f);
        }
        for (Rigidbody2D* Scene::*rb : {&Scene::crate, &Scene::top, &Scene::walker}) {
            const Rigidbody2D& a = *(full.*rb);
            const Rigidbody2D& b = *(skipping.*rb);
            ASSERT_EQ(a.position(), b.position());
            ASSERT_EQ(a.velocity(), b.velocity());
        }
        ASSERT_EQ(full.zoneLog->events, skipping.zoneLog->events);
        ASSERT_EQ(full.crateLog->events, skipping.crateLog->events);
        ASSERT_EQ(contactState(full.t), contactState(skipping.t));
    }
    EXPECT_EQ(world(full.t).impl().idleSteps, 0u);
    // Asleep before the walker goes, after it stops and after the knock; not at the change of
    // the step's length (its first step is Box2D's).
    EXPECT_GT(world(skipping.t).impl().idleSteps, 100u);
    EXPECT_EQ(full.crateLog->count("hit Ground"), 1);
    EXPECT_GT(full.zoneLog->count("stay Crate"), 350);
}

TEST(Step, StepsOfAWorldWithoutDynamicBodiesEndAsBoxTwoDsFullStepWould) {
    // Two worlds alike, one of which takes every step in full: guards carried by their
    // transforms and one sent by a velocity, a layer change (Box2D looks for that box's pairs
    // only at the end of a full step), and a crate dropped among them later. Bodies, contacts
    // and events agree step by step, while the other world takes the steps with nothing to
    // solve with no length.
    struct Scene {
        TestEngine t;
        Rigidbody2D* guard = nullptr;
        Rigidbody2D* cart = nullptr;
        Rigidbody2D* crate = nullptr;
        ContactLog* zoneLog = nullptr;
        ContactLog* guardLog = nullptr;
        explicit Scene(bool skip) {
            world(t).impl().skipIdleSteps = skip;
            box(t, "Ground", {0, -1}, {40, 1});
            BoxCollider2D& zone = box(t, "Zone", {0, 0.5f}, {3, 2}, true);
            zoneLog = &zone.gameObject().addComponent<ContactLog>();
            BoxCollider2D& g = box(t, "Guard", {-8, 0.5f});
            guard = &body(g.gameObject(), BodyType::Kinematic);
            guardLog = &g.gameObject().addComponent<ContactLog>();
            cart = &body(box(t, "Cart", {8, 0.5f}).gameObject(), BodyType::Kinematic);
        }
    };
    Scene full(false), quiet(true);
    for (int s = 0; s < 300; ++s) {
        SCOPED_TRACE(testing::Message() << "step " << s);
        for (Scene* scene : {&full, &quiet}) {
            if (s >= 40 && s < 140) scene->guard->transform().translate({0.1f, 0, 0});  // through the zone
            if (s == 60) scene->cart->setVelocity({-1, 0});
            if (s == 80) scene->cart->setVelocity({0, 0});
            if (s == 100) scene->guard->gameObject().setLayer(3);
            if (s == 150) {
                BoxCollider2D& c = box(scene->t, "Crate", {-0.2f, 0.5f});
                scene->crate = &body(c.gameObject(), BodyType::Dynamic, 1);
            }
            if (s >= 160 && s < 200) scene->guard->transform().translate({-0.05f, 0, 0});  // into the crate
            world(scene->t).physicsStep(0.02f);
        }
        for (Rigidbody2D* Scene::*rb : {&Scene::guard, &Scene::cart, &Scene::crate}) {
            if (!(full.*rb)) continue;
            ASSERT_EQ((full.*rb)->position(), (quiet.*rb)->position());
            ASSERT_EQ((full.*rb)->velocity(), (quiet.*rb)->velocity());
        }
        ASSERT_EQ(full.zoneLog->events, quiet.zoneLog->events);
        ASSERT_EQ(full.guardLog->events, quiet.guardLog->events);
        ASSERT_EQ(contactState(full.t), contactState(quiet.t));
    }
    EXPECT_EQ(world(full.t).impl().quietSteps, 0u);
    EXPECT_GT(world(quiet.t).impl().quietSteps, 20u);
    EXPECT_EQ(full.zoneLog->count("enter Guard"), 1);
    EXPECT_GT(full.guardLog->count("hit Crate"), 0);
}

}  // namespace
