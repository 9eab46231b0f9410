// Bodies: the transform and the body agree, settings apply at run time, colliders find their
// bodies, and the same run gives the same result.
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsTestSupport.hpp"
#include "engine/core/FieldWrite.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;

namespace {

TEST(Bodies, StepsMoveTransformsAndTransformsMoveBodies) {
    TestEngine t;
    BoxCollider2D& ball = box(t, "Ball", {0, 10});
    ball.transform().setPosition(Vec3{0, 10, 3});
    Rigidbody2D& rb = body(ball.gameObject(), BodyType::Dynamic, 1);
    step(t, 10);
    Vec3 p = ball.transform().position();
    EXPECT_LT(p.y, 9.9f);
    EXPECT_EQ(p.z, 3);  // depth is the transform's own
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 0.05f);
    EXPECT_EQ(rb.position(), p.xy());

    // A behaviour teleports it: the velocity carries on from the new place.
    ball.transform().setPosition(Vec2{5, 20});
    EXPECT_EQ(rb.position(), (Vec2{5, 20}));
    Vec2 v = rb.velocity();
    step(t);
    EXPECT_NEAR(ball.transform().position().y, 20 + (v.y - 9.81f * 0.02f) * 0.02f, 1e-4);
    EXPECT_EQ(ball.transform().position().x, 5);

    // A position set on the body is the transform's too.
    rb.setPosition({-3, 1});
    EXPECT_EQ(ball.transform().position().xy(), (Vec2{-3, 1}));
}

TEST(Bodies, AnUnmovedBodyLeavesItsTransformExactlyAsWritten) {
    TestEngine t;
    BoxCollider2D& player = box(t, "Player", {0, 0});
    Rigidbody2D& rb = body(player.gameObject(), BodyType::Dynamic, 0);
    player.transform().setPosition(Vec3{1.2345678f, -0.55f, 0});
    step(t, 5);
    EXPECT_EQ(player.transform().position().x, 1.2345678f);
    EXPECT_EQ(player.transform().position().y, -0.55f);
    EXPECT_EQ(rb.velocity(), (Vec2{0, 0}));
}

TEST(Bodies, SettingsApplyAtRunTime) {
    TestEngine t;
    BoxCollider2D& shot = box(t, "Shot", {0, 0}, {0.2f, 0.2f});
    Rigidbody2D& rb = body(shot.gameObject(), BodyType::Dynamic, 1);
    rb.setMass(2);
    rb.addImpulse({4, 0});
    EXPECT_NEAR(rb.velocity().x, 2, 1e-5);  // impulse / mass
    rb.setVelocity({0, 0});
    rb.addForce({100, 0});
    step(t);
    EXPECT_NEAR(rb.velocity().x, 100 / 2.0f * 0.02f, 1e-4);
    step(t);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-4);  // a force lasts one step

    // Kinematic: no gravity, the velocity is kept; dynamic again: it falls.
    rb.setVelocity({1, 0});
    rb.setKinematic(true);
    EXPECT_TRUE(rb.isKinematic());
    step(t, 5);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-6);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-6);
    rb.setKinematic(false);
    step(t, 5);
    EXPECT_LT(rb.velocity().y, -0.5f);

    // Fields written by name, as content and scripts write them, apply at once: a floating guard.
    rb.setVelocity({0, 0});
    std::string error;
    ASSERT_TRUE(writeField(rb, "gravityScale", 0.0f, error)) << error;
    ASSERT_TRUE(writeField(rb, "linearDrag", 10.0f, error)) << error;
    rb.addImpulse({0, 2});
    step(t, 10);
    EXPECT_GT(rb.velocity().y, 0);
    EXPECT_LT(rb.velocity().y, 0.5f);  // damped, not pulled down
}

TEST(Bodies, CollidersHangOnTheNearestBodyAndMoveWhenItGoes) {
    TestEngine t;
    auto& w = world(t);
    GameObject& guard = t->createObject("Guard");
    BoxCollider2D& hull = guard.addComponent<BoxCollider2D>();  // before its body: it moves onto it
    EXPECT_EQ(w.bodyCount(), 1u);                                // its own static body for now
    Rigidbody2D& rb = body(guard);
    EXPECT_EQ(w.bodyCount(), 1u);
    BoxCollider2D& arm = box(t, "Arm", {1, 0}, {1, 0.2f}, false, &guard);
    GameObject& gun = t->createObject("Gun", &arm.gameObject());
    gun.transform().setLocalPosition({1, 0, 0});
    BoxCollider2D& muzzle = gun.addComponent<BoxCollider2D>();
    EXPECT_EQ(hull.attachedBody(), &rb);
    EXPECT_EQ(arm.attachedBody(), &rb);
    EXPECT_EQ(muzzle.attachedBody(), &rb);

    rb.setEnabled(false);
    EXPECT_EQ(arm.attachedBody(), nullptr);
    EXPECT_EQ(w.bodyCount(), 3u);  // each on a static body of its own
    EXPECT_EQ(w.pick({1, 0}), &arm);
    rb.setEnabled(true);
    EXPECT_EQ(w.bodyCount(), 1u);
    EXPECT_EQ(muzzle.attachedBody(), &rb);

    guard.setActive(false);
    EXPECT_EQ(w.bodyCount(), 0u);
    EXPECT_EQ(w.colliderCount(), 0u);
    guard.setActive(true);
    EXPECT_EQ(w.colliderCount(), 3u);
    t->destroy(guard);
    EXPECT_EQ(w.bodyCount(), 0u);
    EXPECT_EQ(w.colliderCount(), 0u);
}

TEST(Bodies, ABodyBelowAMovedObjectGoesWithItAlsoAfterAMoveToAnotherParent) {
    TestEngine t;
    GameObject& cart = t->createObject("Cart");
    GameObject& deck = t->createObject("Deck", &cart);
    GameObject& crane = t->createObject("Crane");
    crane.transform().setPosition(Vec3{100, 0, 0});
    BoxCollider2D& crate = box(t, "Crate", {1, 0}, {1, 1}, false, &deck);
    Rigidbody2D& rb = body(crate.gameObject(), BodyType::Kinematic);
    step(t);
    cart.transform().setPosition(Vec3{10, 0, 0});  // two levels up
    step(t);
    EXPECT_EQ(rb.position(), (Vec2{11, 0}));

    crate.gameObject().setParent(&crane);  // stays at 11
    step(t);
    EXPECT_EQ(rb.position(), (Vec2{11, 0}));
    cart.transform().setPosition(Vec3{-50, 0, 0});  // the old parent no longer carries it
    crane.transform().setPosition(Vec3{200, 0, 0});  // the new one does
    step(t);
    EXPECT_EQ(rb.position(), (Vec2{111, 0}));
    EXPECT_EQ(crate.transform().position().xy(), (Vec2{111, 0}));
}

TEST(Bodies, ShapesFollowSizeOffsetAndScale) {
    TestEngine t;
    auto& w = world(t);
    BoxCollider2D& c = box(t, "Sentinel", {0, 0}, {1, 2});
    body(c.gameObject());
    c.setOffset({0.5f, 0});
    EXPECT_EQ(w.pick({0.9f, 0}), &c);
    EXPECT_EQ(w.pick({-0.1f, 0}), nullptr);
    EXPECT_EQ(c.bounds().min, (Vec2{0, -1}));
    EXPECT_EQ(c.bounds().max, (Vec2{1, 1}));
    // Turning by a negative scale mirrors the offset.
    c.transform().setLocalScale({-1, 1, 1});
    EXPECT_EQ(w.pick({-0.9f, 0}), &c);
    EXPECT_EQ(w.pick({0.9f, 0}), nullptr);
    EXPECT_EQ(c.bounds().min, (Vec2{-1, -1}));
    // A field written by name, as content and scripts write it, applies at once.
    std::string error;
    ASSERT_TRUE(writeField(c, "size", Vec2{4, 4}, error)) << error;
    EXPECT_EQ(w.pick({-2.4f, 1.9f}), &c);
    EXPECT_TRUE(c.overlapPoint({-2.4f, 1.9f}));
    EXPECT_FALSE(c.overlapPoint({1.6f, 0}));
}

TEST(Bodies, ASceneLoadTakesItsBodiesAwayAndEndsTheirContacts) {
    TestEngine t;
    auto& w = world(t);
    auto zone = [](const char* name) {
        return nlohmann::json{{"name", name},
                              {"components", {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {4, 4}}}}}};
    };
    t.loadJson("first", {{"objects", {zone("Zone A"), zone("Zone B")}}});
    // The player survives the load.
    BoxCollider2D& player = box(t, "Player", {0, 0});
    body(player.gameObject(), BodyType::Kinematic);
    auto& log = player.gameObject().addComponent<ContactLog>();
    t->keepAcrossLoads(player.gameObject());
    step(t);
    ASSERT_EQ(log.count("enter Zone A"), 1);
    EXPECT_EQ(w.colliderCount(), 3u);

    t.loadJson("second", {{"objects", {zone("Zone C")}}});
    EXPECT_EQ(log.count("exit Zone A"), 1);
    EXPECT_EQ(log.count("exit Zone B"), 1);
    EXPECT_EQ(w.colliderCount(), 2u);
    EXPECT_EQ(w.bodyCount(), 2u);
    step(t);
    EXPECT_EQ(log.events.back(), "stay Zone C");
}

std::uint64_t runAndHash() {
    TestEngine t;
    box(t, "Ground", {0, -0.5f}, {40, 1});
    box(t, "Wall", {-10, 5}, {1, 10});
    for (int i = 0; i < 30; ++i) {
        Vec2 p{t->random().range(-8.0f, 8.0f), t->random().range(1.0f, 15.0f)};
        BoxCollider2D& c = box(t, "Crate" + std::to_string(i), p, {0.8f, 0.6f});
        Rigidbody2D& rb = body(c.gameObject(), BodyType::Dynamic, 1);
        rb.setFreezeRotation(i % 2 == 0);
        rb.setVelocity({t->random().range(-3.0f, 3.0f), 0});
    }
    box(t, "Zone", {0, 1}, {6, 2}, true);
    step(t, 300);
    // FNV-1a over every body's transform, bit for bit.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xFF)) * 1099511628211ull;
    };
    for (std::size_t i = 0; i < t->rootCount(); ++i) {
        const Transform& tr = t->root(i).transform();
        mix(tr.position().x);
        mix(tr.position().y);
        mix(tr.rotation());
    }
    return h;
}

TEST(Bodies, ARunEndsWhereItAlwaysHas) {
    // Every body's position and turn after 300 steps of a fixed scene, pinned. The frame, the
    // fixed step and Box2D decide them and nothing else does (no clock, no address, no unordered
    // container): GCC and clang builds, optimised or not, with the sanitizers or without, all
    // give this number. A change that means to move the bodies pins the number it reports.
    EXPECT_EQ(runAndHash(), 0xd39f2b64f02a10a5ull);
}

}  // namespace
