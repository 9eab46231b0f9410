// The player's side of a hack: a tap on a guard is no walk target; from the first hack level on
// the player walks up to the guard and attacks within 2 units, and what the open hack area
// touches is hacked. At the lowest level the tap is ignored altogether.
#include "game/enemies/GuardLevel.hpp"

using namespace game;
using engine::Vec2;
using guard_level::Guard;
using guard_level::GuardLevel;

namespace {

/// A guard that stands still facing the player (who starts at x -4) and never notices it.
Guard standing(float x, const char* templ = "GuardHologram") {
    return {"G", templ, {x, -1.5f}, {{"canPatrol", false}, {"distanceToDetectPlayer", 0.1}}};
}

TEST(HackApproach, AtTheFirstLevelATapOnAGuardIsNoTargetAndStartsNothing) {
    GuardLevel level({standing(-1)});
    PlayerController& p = level.player();
    level.tap({-6, -1.5f});
    level.t.frames(5);
    const float target = p.clickPositionBefore.x;
    ASSERT_NEAR(target, -6.0f, 0.01f);
    level.tap(level.guardAt("G"));
    EXPECT_TRUE(p.hack->clickedOnEnemy);
    level.t.seconds(1);
    EXPECT_EQ(p.clickPositionBefore.x, target) << "the previous target holds";
    EXPECT_EQ(level.playerAt().x, target);
    EXPECT_FALSE(p.isAttacking);
    EXPECT_FALSE(level.hackOf("G").enemyHacked);
}

TEST(HackApproach, WithinTwoUnitsTheAttackStartsAtOnceFurtherThePlayerWalksUpFirst) {
    struct Case {
        float gap;
        bool atOnce;
    };
    for (Case c : {Case{2.0f, true}, Case{2.1f, false}}) {
        SCOPED_TRACE(c.gap);
        GuardLevel level({standing(-4 + c.gap)}, "Level_1");
        PlayerController& p = level.player();
        level.down(level.guardAt("G"));
        level.t.frames(1);
        EXPECT_EQ(p.isAttacking, c.atOnce) << "in the frame of the tap";
        if (!c.atOnce) {
            EXPECT_EQ(p.clickPositionBefore, level.guardAt("G")) << "it goes for the guard";
            EXPECT_GT(level.playerAt().x, -4.0f);
            ASSERT_TRUE(level.runUntil([&] { return p.isAttacking; }, 1));
            EXPECT_NEAR(level.playerAt().x, -3.9f, 0.051f) << "it stops 2 units short";
        } else {
            EXPECT_EQ(level.playerAt().x, -4.0f);
        }
        level.up();
        EXPECT_EQ(p.clickPositionBefore, level.playerAt()) << "an attack stops the player";
        EXPECT_TRUE(p.facingRight) << "turned toward the guard";
        EXPECT_EQ(level.hub().scenarioObjectClicked(), nullptr);
        // The open area touches the guard: it is hacked, and at this level stunned.
        ASSERT_TRUE(level.runUntil([&] { return level.hackOf("G").enemyHacked; }, 1.8));
        EXPECT_FALSE(p.hackAttackController->HackingMode);
    }
}

TEST(HackApproach, AGuardWalkingAwayIsStillReachedByTheHackStartedWithinTwoUnitsBehindIt) {
    // Each kind walks off at its own pace while the arm winds up; the reach must still meet it.
    for (const char* templ : {"GuardSentinel", "GuardSniper", "GuardMelee"}) {
        SCOPED_TRACE(templ);
        GuardLevel level({{"G", templ, {0, -1.5f}, {{"facingRight", true}, {"distanceToDetectPlayer", 0.1}}}}, "Level_1");
        level.placePlayer({level.guardAt("G").x - 1.9f, -1.5f});
        level.t.frames(1);
        ASSERT_TRUE(level.guard("G").facingRight);
        level.tap(level.guardAt("G"));
        ASSERT_TRUE(level.player().isAttacking) << "within reach: at once";
        EXPECT_TRUE(level.runUntil([&] { return level.hackOf("G").enemyHacked; }, 1.8));
    }
}

TEST(HackApproach, AtTheTopLevelTheHackHandsThePlayerTheGuard) {
    GuardLevel level({standing(-2.5f, "GuardSniper")}, "Level_2");
    ASSERT_TRUE(level.hackByTap("G"));
    EXPECT_TRUE(level.player().hackAttackController->HackingMode);
    level.t.frames(1);
    EXPECT_EQ(level.watched(), &level.object("G"));
}

TEST(HackApproach, NoAttackWhileHiddenOrDeadNorOnAGuardAlreadyHacked) {
    struct Case {
        const char* name;
        void (*prepare)(GuardLevel&);
        bool staysPut;  // a tap on a hacked guard is a place to walk to like any other
    };
    const Case cases[] = {
        {"hidden", [](GuardLevel& l) { l.player().setHidingMode(); }, true},
        {"dead", [](GuardLevel& l) { l.player().health->Life = 0; }, true},
        {"guard already hacked", [](GuardLevel& l) { l.hackOf("G").enemyHacked = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardLevel level({standing(0)}, "Level_1");
        c.prepare(level);
        level.tap(level.guardAt("G"));
        level.t.seconds(1);
        EXPECT_FALSE(level.player().isAttacking);
        if (c.staysPut) {
            EXPECT_EQ(level.playerAt().x, -4.0f);
        }
    }
}

}  // namespace
