// Shots and blows: a guard's shot flies the way the guard faces, scatters its muzzle flash by its
// accuracy, hurts the player it hits and no one else, is gone on a hit and once out of range,
// flies on through other shots, and its copy is used again for the next shot. A melee hitbox
// hurts only during the strike.
#include "game/enemies/EnemyMeleeAttack.hpp"
#include "game/enemies/EnemyRangedAttack.hpp"
#include "game/enemies/GuardLevel.hpp"
#include "game/enemies/ProjectileMoveScript.hpp"

using namespace game;
using engine::Vec2;
using guard_level::Guard;
using guard_level::GuardLevel;

namespace {

/// A guard that stands and does not notice anyone, so that shots are fired by the test.
Guard gunner(const char* templ, float x, bool facingRight) {
    return {"G", templ, {x, -1.5f}, {{"canPatrol", false}, {"distanceToDetectPlayer", 0}, {"facingRight", facingRight}}};
}

/// Fires one shot of the guard and lets it start its flight.
ProjectileMoveScript& fire(GuardLevel& level) {
    auto& gun = *level.object("G").getComponent<EnemyRangedAttack>();
    gun.SpawnVFX();
    level.t.frames(2);
    return *gun.lastShot->getComponent<ProjectileMoveScript>();
}

TEST(Shot, AShotFliesTheWayTheGuardFacesAndIsGoneOnceOutOfRange) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "facing right" : "facing left");
        // Nothing in its way: the player, whom the guard turns to as it fires, is far off above.
        GuardLevel level({gunner("GuardSniper", right ? 8 : -12, !right)});
        level.placePlayer({right ? 40.0f : -40.0f, 4});
        level.t.frames(1);
        ProjectileMoveScript& shot = fire(level);
        engine::GameObject& copy = shot.gameObject();
        EXPECT_EQ(shot.DirectionLeft, !right);
        Vec2 start = shot.InitialPos;
        level.t.seconds(0.5);
        float flown = copy.transform().position().x - start.x;
        EXPECT_NEAR(flown, right ? 4.5f : -4.5f, 0.3f) << "9 units a second";
        ASSERT_TRUE(level.runUntil([&] { return !copy.activeSelf(); }, 2)) << "gone after its 14 units";
        EXPECT_NEAR(std::abs(copy.transform().position().x - start.x), 14.0f, 0.3f);
        EXPECT_EQ(engine::ObjectPool::of(level.e()).idleCount("SniperShot"), 1u);
    }
}

TEST(Shot, AHitOnThePlayerHurtsItAndTheShotIsGoneWithItsImpact) {
    GuardLevel level({gunner("GuardSniper", 0, false)});
    level.placePlayer({-3, -1.5f});
    level.t.frames(1);
    ProjectileMoveScript& shot = fire(level);
    engine::GameObject& copy = shot.gameObject();
    ASSERT_TRUE(level.runUntil([&] { return shot.collided; }, 1));
    EXPECT_EQ(level.life(), 2);
    EXPECT_EQ(engine::ObjectPool::of(level.e()).copyCount("ShotHit"), 1u) << "the impact plays";
    EXPECT_EQ(copy.getComponent<engine::Rigidbody2D>()->velocity().x, 0.0f) << "it stops where it hit";
    level.t.frames(2);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(level.e().findAny("G")->activeSelf());

    // The same copy flies again, fresh: every flight starts from the fire point.
    level.t.seconds(1.1);  // the protection after the hit
    ProjectileMoveScript& again = fire(level);
    EXPECT_EQ(&again, &shot);
    EXPECT_FALSE(again.collided);
    EXPECT_EQ(again.speed, 9.0f);
    ASSERT_TRUE(level.runUntil([&] { return again.collided; }, 1));
    EXPECT_EQ(level.life(), 1);
    EXPECT_EQ(engine::ObjectPool::of(level.e()).copyCount("SniperShot"), 1u);

    // The scene goes while a trail the hit left behind still fades, and its copies go with it.
    ASSERT_NE(level.e().find("Trail"), nullptr) << "the trail stays behind, fading";
    level.t->loadScene("Level");
    level.t.frames(3);
    EXPECT_EQ(engine::ObjectPool::of(level.e()).copyCount("SniperShot"), 0u);
    EXPECT_EQ(level.e().find("Trail"), nullptr);
}

TEST(Shot, ADeadPlayerOrAWallTakesTheShotAndNoHarmIsDone) {
    struct Case {
        const char* name;
        bool wall;
    };
    for (Case c : {Case{"dead player", false}, Case{"wall", true}}) {
        SCOPED_TRACE(c.name);
        auto json = guard_level::scene({gunner("GuardSniper", 0, false)});
        if (c.wall)
            json["objects"].push_back({{"name", "Wall"}, {"position", {-2, -1.5}},
                                       {"components", {{{"type", "BoxCollider2D"}, {"size", {0.5, 3}}}}}});
        GuardLevel level(&json);
        level.placePlayer({-3, -1.5f});
        PlayerController& p = level.player();
        if (!c.wall) {
            // The layer stays one that shots meet, so the shot does reach the dead player.
            p.health->Life = 0;
            p.gameObject().setTag("Dead Player");
        }
        level.t.frames(1);
        ProjectileMoveScript& shot = fire(level);
        ASSERT_TRUE(level.runUntil([&] { return shot.collided; }, 1));
        // Its back half (0.175) still short of the side it hit.
        float hitX = shot.transform().position().x;
        EXPECT_NEAR(hitX, (c.wall ? -1.75f : -2.6f) + 0.175f, 0.05f);
        EXPECT_EQ(p.health->Life, c.wall ? 3 : 0);
        EXPECT_FALSE(p.BeingHit);
        level.t.frames(2);
        EXPECT_FALSE(shot.gameObject().activeSelf());
    }
}

TEST(Shot, AShotThatMeetsAnotherShotFliesOn) {
    auto json = guard_level::scene({gunner("GuardSniper", 0, false)});
    // Another shot drifting in the way, on a layer that meets shots (the shipped layers never let
    // two shots meet at all).
    json["objects"].push_back({{"name", "Stray"}, {"tag", "Bullet"}, {"position", {-2, -1.47}},
                               {"components",
                                {{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                                 {{"type", "BoxCollider2D"}, {"size", {0.3, 0.3}}}}}});
    GuardLevel level(&json);
    level.placePlayer({-40, 4});
    level.t.frames(1);
    ProjectileMoveScript& shot = fire(level);
    level.t.seconds(0.6);
    EXPECT_FALSE(shot.collided);
    EXPECT_LT(shot.transform().position().x, -3.0f);
}

TEST(Shot, ScatterFollowsTheAccuracy) {
    struct Case {
        float accuracy;
        float reach;
    };
    for (Case c : {Case{100, 0}, Case{80, 0.2f}}) {
        SCOPED_TRACE(c.accuracy);
        GuardLevel level({gunner("GuardSniper", 0, false)});
        level.placePlayer({10, 4});
        auto& gun = *level.object("G").getComponent<EnemyRangedAttack>();
        bool scattered = false;
        for (int i = 0; i < 12; ++i) {
            gun.SpawnVFX();
            auto& shot = *gun.lastShot->getComponent<ProjectileMoveScript>();
            // A new copy keeps the accuracy it has when it first runs, in the next frame.
            shot.accuracy = c.accuracy;
            level.t.frames(1);
            EXPECT_EQ(shot.offset.x, 0.0f);
            EXPECT_LE(std::abs(shot.offset.y), c.reach + 1e-6f);
            EXPECT_LE(std::abs(shot.offset.z), c.reach + 1e-6f);
            scattered |= shot.offset.y != 0 || shot.offset.z != 0;
            engine::ObjectPool::of(level.e()).give(shot.gameObject());
            level.t.frames(1);
        }
        EXPECT_EQ(scattered, c.reach > 0);
    }
}

TEST(Melee, TheHitboxHurtsOnlyDuringTheStrike) {
    GuardLevel level({{"G", "GuardMelee", {-3, -1.5f}, {{"canPatrol", false}, {"facingRight", false}}}});
    auto& hitbox = *level.object("G/Hitbox").getComponent<EnemyMeleeAttack>();
    level.placePlayer({-5, -1.5f});  // noticed, out of reach: a strike under way ends
    level.t.seconds(1);
    ASSERT_FALSE(level.guard("G").isAttacking);
    EXPECT_FALSE(hitbox.isHitboxOpen());
    hitbox.openHitbox();
    EXPECT_FALSE(hitbox.isHitboxOpen()) << "no strike, no reach";
    // The player walks into its reach: it strikes, and the blow hurts.
    level.tap({-4, -1.5f});
    bool opened = false;
    ASSERT_TRUE(level.runUntil([&] { return (opened |= hitbox.isHitboxOpen()) && level.life() < 3; }, 2));
    EXPECT_EQ(level.life(), 2);
    EXPECT_TRUE(level.e().log().contains("DETECTOU O JOGADOR NO MELEE"));
    EXPECT_TRUE(level.e().log().contains("ATINGIU O JOGADOR"));
    EXPECT_TRUE(level.runUntil([&] { return !hitbox.isHitboxOpen(); }, 1));
}

}  // namespace
