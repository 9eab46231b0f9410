// A guard hacked by the player's attack: stunned for 5 s at the middle level; at the top level
// steered by taps with the camera on it (a Sentinel flies, the others walk their floor), blown up
// by a tap on itself, unlocking the armored door whose equipment it stood in, and freed by the
// player's death. The outline shows while it is hacked.
#include "engine/render/Material.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/enemies/GuardLevel.hpp"

using namespace game;
using engine::Vec2;
using guard_level::Guard;
using guard_level::GuardLevel;

namespace {

/// A guard 1.5 units in front of the player, patrolling, that does not notice the player.
Guard nearby(const char* templ) { return {"G", templ, {-2.5f, -1.5f}, {{"distanceToDetectPlayer", 0.1}}}; }

// Reads the outline straight from the material of "G", the name that nearby() gives its guard, so
// it works only in levels holding such a guard.
float outline(GuardLevel& level) { return level.object("G").getComponent<engine::Material>()->getFloat("_OutlineAlpha"); }

// "Level_1" ends up in the hub's hackLVL. The stun is bracketed from both sides: still hacked a
// frame plus 4.8 s after the hack landed, over after 0.3 s more, so an end near 5 s passes and one
// at 4.5 s or 5.5 s fails.
TEST(GuardStun, AtTheMiddleLevelAGuardStandsStunnedForFiveSecondsThenPatrolsAgain) {
    GuardLevel level({nearby("GuardSniper")}, "Level_1");
    EnemyController& g = level.guard("G");
    ASSERT_TRUE(level.hackByTap("G"));
    level.t.frames(1);
    EXPECT_FALSE(g.canPatrol);
    EXPECT_TRUE(g.anim->getBool("Stun"));
    EXPECT_FALSE(g.anim->getBool("Walking"));
    EXPECT_FALSE(level.e().findAny("G/LightDetect")->activeSelf());
    EXPECT_EQ(outline(level), 1.0f);
    // Taken after the hack landed, since the guard was patrolling until then and may have left x
    // -2.5. The same value serves twice: equal during the stun, different once the patrol resumes.
    Vec2 stunnedAt = level.guardAt("G");
    level.t.seconds(4.8);
    EXPECT_EQ(level.guardAt("G"), stunnedAt);
    EXPECT_TRUE(level.hackOf("G").enemyHacked);
    level.t.seconds(0.3);
    EXPECT_FALSE(level.hackOf("G").enemyHacked);
    EXPECT_TRUE(g.canPatrol);
    EXPECT_FALSE(g.anim->getBool("Stun"));
    // The hack flag and canPatrol are checked at once, but the outline, the light and the new
    // position get two more frames to follow.
    level.t.frames(2);
    EXPECT_EQ(outline(level), 0.0f);
    EXPECT_TRUE(level.e().findAny("G/LightDetect")->activeSelf());
    EXPECT_NE(level.guardAt("G"), stunnedAt) << "on its patrol again";
    EXPECT_FALSE(level.player().hackAttackController->HackingMode);
}

TEST(GuardSteer, TapsSteerTheHackedGuardWithTheCameraOnIt) {
    GuardLevel level({nearby("GuardSniper")}, "Level_2");
    EnemyController& g = level.guard("G");
    PlayerController& p = level.player();
    ASSERT_TRUE(level.hackByTap("G"));
    level.t.seconds(1.8);  // the hack attack's end: the guard is steered from then on
    EXPECT_EQ(level.watched(), &level.object("G"));
    // Recorded only after the hack attack has ended, because the player moves towards the guard to
    // hack it. Any later change would mean the steering tap moved the player too.
    Vec2 playerAt = level.playerAt();

    // The guard starts near x -2.5, so x 1 lies to its right and it must end up facing right.
    level.tap({1, -1.5f});
    ASSERT_TRUE(level.runUntil([&] { return g.anim->getBool("Walking"); }, 0.2));
    // Stops just short of the goal on purpose; the two frames further down cover the last step and
    // the change out of walking.
    ASSERT_TRUE(level.runUntil([&] { return level.guardAt("G").x >= 0.99f; }, 3));
    EXPECT_TRUE(g.facingRight);
    level.t.frames(2);
    EXPECT_FALSE(g.anim->getBool("Walking")) << "arrived";
    EXPECT_EQ(level.guardAt("G").y, -1.5f);
    EXPECT_EQ(level.playerAt(), playerAt) << "the player stands while it steers";
    EXPECT_EQ(p.playerState, PlayerController::PlayerState::IDLE);
    EXPECT_FALSE(g.canPatrol);
}

TEST(GuardSteer, AWalkingGuardKeepsToItsFloorWhileASentinelFliesToTheTap) {
    struct Case {
        const char* templ;
        bool flies;
    };
    for (Case c : {Case{"GuardSniper", false}, Case{"GuardSentinel", true}}) {
        SCOPED_TRACE(c.templ);
        GuardLevel level({nearby(c.templ)}, "Level_2");
        EnemyController& g = level.guard("G");
        ASSERT_TRUE(level.hackByTap("G"));
        level.t.seconds(1.8);
        // The goal is set relative to where the guard really stands: one unit to the side and
        // seven up. A walker must ignore such a tap entirely, without even taking the sideways
        // step, which is why its whole position is compared below.
        Vec2 from = level.guardAt("G");
        level.tap({from.x + 1, from.y + 7});
        level.t.seconds(1.2);
        if (c.flies) {
            // Run twice, in flight and again after the guard is freed, so that giving up control
            // may not restore gravity or the collider's former size.
            auto floats = [&] {
                EXPECT_EQ(level.object("G").getComponent<engine::Rigidbody2D>()->gravityScale, 0.0f);
                EXPECT_EQ(level.object("G").getComponent<engine::Collider>()->size, (Vec2{0.5027227f, 0.861886f}));
            };
            EXPECT_GT(level.guardAt("G").y, from.y + 1);
            floats();
            // Freed by the player's death, it keeps the floating shape and stays up there.
            level.player().playerHasDamaged(false, 3);
            level.t.frames(1);
            // The height is read a frame after the death and compared a second later; with gravity
            // back, the guard would have dropped far more than 0.01 by then.
            float up = level.guardAt("G").y;
            level.t.seconds(1);
            ASSERT_FALSE(level.hackOf("G").enemyHacked);
            floats();
            EXPECT_NEAR(level.guardAt("G").y, up, 0.01f);
        } else {
            EXPECT_EQ(level.guardAt("G"), from);
            EXPECT_FALSE(g.anim->getBool("Walking"));
        }
    }
}

TEST(GuardBlowUp, ATapOnTheSteeredGuardBlowsItUpAndItComesBackFiveSecondsLater) {
    GuardLevel level({nearby("GuardSniper")}, "Level_2");
    EnemyController& g = level.guard("G");
    EnemyHackController& h = level.hackOf("G");
    ASSERT_TRUE(level.hackByTap("G"));
    level.t.seconds(1.8);
    level.tap({0, -1.5f});
    // An exact match, so the wait ends only when the guard is precisely on the tapped x, and the
    // next tap is aimed at that spot.
    ASSERT_TRUE(level.runUntil([&] { return level.guardAt("G").x == 0; }, 2));

    level.tap(level.guardAt("G"));
    auto& pool = engine::ObjectPool::of(level.e());
    EXPECT_EQ(pool.copyCount("GuardExplosion"), 1u) << "the blast is on screen";
    EXPECT_EQ(level.watched(), &level.object("Player"));
    EXPECT_FALSE(level.player().hackAttackController->HackingMode);
    level.t.seconds(0.2);
    EXPECT_FALSE(g.gameObject().activeSelf());

    // With the 0.2 s above this makes 4.9 s after the blast, still gone; the wait that follows
    // allows until about 5.2 s.
    level.t.seconds(4.7);
    EXPECT_FALSE(g.gameObject().activeSelf());
    ASSERT_TRUE(level.runUntil([&] { return g.gameObject().activeSelf(); }, 0.3));
    // The guard returns to the position its hack controller stored, not to x 0 where it blew up.
    EXPECT_EQ(level.guardAt("G"), h.initialPosition);
    EXPECT_FALSE(h.enemyHacked);
    EXPECT_TRUE(g.canPatrol);
    EXPECT_FALSE(level.flow().CoroutineIsRunning);
}

TEST(GuardBlowUp, AHologramCanBeSteeredButNotBlownUp) {
    GuardLevel level({nearby("GuardHologram")}, "Level_2");
    ASSERT_TRUE(level.hackByTap("G"));
    level.t.seconds(1.8);
    level.tap(level.guardAt("G"));
    // Longer than the 0.2 s after which a blown up sniper is already inactive in the test above,
    // so a delayed blast would show here.
    level.t.seconds(0.5);
    EXPECT_TRUE(level.object("G").activeSelf());
    EXPECT_TRUE(level.player().hackAttackController->HackingMode);
    EXPECT_EQ(engine::ObjectPool::of(level.e()).copyCount("GuardExplosion"), 0u);
}

TEST(GuardBlowUp, BlownUpInsideAnEquipmentAreaItUnlocksThatArmoredDoor) {
    struct Case {
        const char* area;
        float areaX;  // the guard blows up at x 0
        bool door2, door3;
    };
    // The area is 2 wide, so at x 0 it spans -1 to 1 and holds the guard, while at x 6 it spans 5
    // to 7 and misses it.
    const Case cases[] = {
        {"ArmoredDoorEquipment-2", 0, true, false},
        {"ArmoredDoorEquipment-3", 0, false, true},
        {"ArmoredDoorEquipment-2", 6, false, false},  // far from it: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " at " << c.areaX);
        auto json = guard_level::scene({nearby("GuardSniper")}, "Level_2");
        // On the layer taps pass through and only guards meet, as a level places it.
        json["objects"].push_back({{"name", c.area}, {"tag", "ExplosionEquipment"}, {"layer", 2}, {"position", {c.areaX, -1.5}},
                                   {"components", {{{"type", "BoxCollider2D"}, {"size", {2, 3}}, {"isTrigger", true}}}}});
        json["objects"].push_back({{"name", "TerminalOn"}});
        json["objects"].push_back({{"name", "TerminalOff"}, {"active", false}});
        // Must be a reference, or the two fields would be set on a copy. It is taken after the
        // last push_back, since growing the objects array can move its elements and leave an
        // earlier reference dangling.
        auto& flow = tap_level::objectIn(json, "SceneManagement")["components"][0];
        flow["TerminalOn"] = "TerminalOn";
        flow["TerminalOff"] = "TerminalOff";
        GuardLevel level(&json);
        ASSERT_TRUE(level.hackByTap("G"));
        level.t.seconds(1.8);
        level.tap({0, -1.5f});
        ASSERT_TRUE(level.runUntil([&] { return level.guardAt("G").x == 0; }, 2));
        level.t.frames(2);
        level.tap(level.guardAt("G"));
        ScenarioData& gates = *level.hub().scenarioData;
        EXPECT_EQ(gates.ArmoredDoorLevel2, c.door2);
        EXPECT_EQ(gates.ArmoredDoorLevel3, c.door3);
        // The terminal pair follows door 2 alone: unlocking door 3 leaves TerminalOn active, just
        // as a blast outside the area does.
        EXPECT_EQ(level.e().findAny("TerminalOn")->activeSelf(), !c.door2) << "the sabotaged terminal goes dark";
        EXPECT_EQ(level.e().findAny("TerminalOff")->activeSelf(), c.door2);
    }
}

TEST(GuardHack, ThePlayersDeathEndsTheControlAndFreesEveryGuard) {
    // "Still" is never hacked and stands 12 units from the player's start, so a change in its
    // canPatrol can come only from the release of all guards.
    auto guards = std::vector<Guard>{nearby("GuardSniper"), {"Still", "GuardMelee", {8, -1.5f}, {{"canPatrol", false}}}};
    GuardLevel level(guards, "Level_2");
    EnemyHackController& h = level.hackOf("G");
    ASSERT_TRUE(level.hackByTap("G"));
    level.t.seconds(1.8);
    ASSERT_EQ(level.watched(), &level.object("G"));

    // Three points are the player's whole life, so this single blow kills.
    level.player().playerHasDamaged(false, 3);
    level.t.frames(1);
    EXPECT_EQ(level.watched(), &level.object("Player"));
    EXPECT_FALSE(level.player().hackAttackController->HackingMode);
    EXPECT_FALSE(h.enemyHacked);
    EXPECT_FALSE(h.canMove);
    EXPECT_TRUE(level.guard("G").canPatrol);
    EXPECT_TRUE(level.guard("Still").canPatrol) << "a guard placed without a patrol patrols too";
    // The control flags are expected one frame after the death, the outline only after these two
    // more.
    level.t.frames(2);
    EXPECT_EQ(outline(level), 0.0f);
}

}  // namespace
