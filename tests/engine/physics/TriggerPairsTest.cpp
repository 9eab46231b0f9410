// Who finds a trigger contact when things move: a moving trigger looks around itself, anything
// else that moves is held against the triggers that stand still. Each way round, with few
// things moving among many triggers and with every trigger moving, every contact begins and
// ends once; shapes closer than their skins meet, whichever way the contact is found; and what
// is kept from step to step is what a fresh look at the whole world would find.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include <box2d/box2d.h>

#include "PhysicsTestSupport.hpp"
#include "engine/physics/PhysicsInternals.hpp"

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

TEST(TriggerPairs, AZoneIsMetWhereItStandsAfterAChange) {
    // A walker that comes to a zone after the zone moved, came or changed meets it there, and not
    // where it was; a pacer that moves all along keeps the walkers' side of the pass busy.
    enum class Change { Velocity, Transform, BecomesTrigger, Comes };
    for (Change change : {Change::Velocity, Change::Transform, Change::BecomesTrigger, Change::Comes}) {
        SCOPED_TRACE(int(change));
        TestEngine t;
        for (int i = 0; i < 4; ++i) box(t, "Far " + std::to_string(i), {40.0f + 3 * float(i), 0}, {1, 1}, true);
        BoxCollider2D& zone = box(t, "Zone", {0, 0}, {1, 1}, change != Change::BecomesTrigger);
        Rigidbody2D& zoneBody = body(zone.gameObject(), BodyType::Kinematic);
        ContactLog& log = zone.gameObject().addComponent<ContactLog>();
        if (change == Change::Comes) zone.gameObject().setActive(false);
        BoxCollider2D& pacer = box(t, "Pacer", {-30, 0});
        body(pacer.gameObject(), BodyType::Kinematic).setVelocity({1, 0});
        BoxCollider2D& walker = box(t, "Walker", {20, 0});
        body(walker.gameObject(), BodyType::Kinematic);
        step(t, 2);
        switch (change) {
            case Change::Velocity:  // 10 steps at 0.2 a step, then it stops at 2
                zoneBody.setVelocity({10, 0});
                step(t, 10);
                zoneBody.setVelocity({0, 0});
                break;
            case Change::Transform:
                for (int i = 1; i <= 10; ++i) {
                    zone.transform().setPosition(Vec3{0.2f * float(i), 0, 0});
                    step(t);
                }
                break;
            case Change::BecomesTrigger:
                zone.transform().setPosition(Vec3{2, 0, 0});
                step(t);
                zone.setTrigger(true);
                break;
            case Change::Comes:
                zone.transform().setPosition(Vec3{2, 0, 0});
                zone.gameObject().setActive(true);
                break;
        }
        step(t, 3);
        walker.transform().setPosition(Vec3{0, 0, 0});  // where the zone was
        step(t, 2);
        EXPECT_EQ(log.count("enter Walker"), 0);
        walker.transform().setPosition(Vec3{2, 0, 0});  // where it stands
        step(t, 2);
        EXPECT_EQ(log.count("enter Walker"), 1);
        walker.transform().setPosition(Vec3{20, 0, 0});
        step(t, 1);
        EXPECT_EQ(log.count("exit Walker"), 1);
    }
}

TEST(TriggerPairs, KeptPairsAgreeWithEveryPairWorkedOutAfresh) {
    // Things moving, stopping, switching and coming and going at random among standing zones:
    // after every step the pairs kept are exactly the pairs whose shapes meet, worked out from
    // every collider of the world.
    TestEngine t;
    world(t).setLayersCollide(3, 4, false);
    std::vector<BoxCollider2D*> all;
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 10; ++i)  // zones of their own (static bodies)
        all.push_back(&box(t, "Zone " + std::to_string(i), {float(i) * 4 - 20, 0}, {2, 2}, true));
    all.push_back(&box(t, "Wide zone", {0, 3}, {30, 1}, true));  // wider than a screen
    for (int i = 0; i < 4; ++i) {  // zones on kinematic bodies, which may be sent moving
        all.push_back(&box(t, "Moving zone " + std::to_string(i), {float(i) * 8 - 12, -3}, {1.5f, 1.5f}, true));
        bodies.push_back(&body(all.back()->gameObject(), BodyType::Kinematic));
    }
    for (int i = 0; i < 6; ++i) {
        all.push_back(&box(t, "Walker " + std::to_string(i), {float(i) * 6 - 15, 0}, {0.8f, 1.6f}));
        bodies.push_back(&body(all.back()->gameObject(), BodyType::Kinematic));
    }
    std::mt19937 random(17);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto place = [&] {
        return Vec2{std::uniform_real_distribution<float>(-22, 22)(random),
                    std::uniform_real_distribution<float>(-4, 4)(random)};
    };
    for (int s = 0; s < 600; ++s) {
        switch (pick(8)) {
            case 0:
            case 1: all[pick(all.size())]->transform().setPosition(Vec3{place()}); break;
            case 2: bodies[pick(bodies.size())]->setVelocity(pick(2) ? Vec2{float(pick(11)) - 5, 0} : Vec2{}); break;
            case 3: {
                BoxCollider2D& c = *all[pick(all.size())];
                c.setTrigger(!c.isTrigger);
                break;
            }
            case 4: {
                GameObject& o = all[pick(all.size())]->gameObject();
                o.setActive(!o.activeSelf());
                break;
            }
            case 5: {
                GameObject& o = all[pick(all.size())]->gameObject();
                o.setLayer(o.layer() == 3 ? 4 : 3);
                break;
            }
            default: break;  // a step where only the moving bodies move
        }
        SCOPED_TRACE(testing::Message() << "step " << s);
        step(t);
        physics_detail::World& w = world(t).impl();
        std::set<std::pair<std::uint64_t, std::uint64_t>> expected, kept;
        for (auto& a : w.colliders)
            for (auto& b : w.colliders) {
                if (a->serial >= b->serial || (!a->trigger && !b->trigger) || !w.pairMeets(*a, *b)) continue;
                bool meet = false;
                for (b2Fixture* f : a->fixtures)
                    for (b2Fixture* g : b->fixtures)
                        meet = meet || (b2TestOverlap(w.fixtureBox(*f), w.fixtureBox(*g)) &&
                                        b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, f->GetBody()->GetTransform(),
                                                      g->GetBody()->GetTransform()));
                if (meet) expected.insert({a->serial, b->serial});
            }
        for (const auto& p : w.triggerPairs) kept.insert({p.a, p.b});
        ASSERT_EQ(kept, expected);
    }
}

}  // namespace
