// The player's walking: targets from taps, the height band, arrival, running by double tap,
// turning, what holds it back, and the start at the respawn point.
#include <functional>

#include "engine/animation/Animator.hpp"
#include "engine/physics/Physics.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/player/HackAttackController.hpp"
#include "game/player/HackController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/player/TapLevel.hpp"

using namespace game;
using engine::Vec2;
using State = PlayerController::PlayerState;
using tap_level::TapLevel;

namespace {

// Drives a player in a small built level and checks the walk frame by frame. A tap, or a target
// written straight into the interpreter, becomes the player's stored target in
// clickPositionBefore; the walk then moves only x toward it, and arrival returns the state to
// IDLE. Frames last 1/60 s, so walking at 3 units a second covers 0.05 a frame and running at 6
// covers 0.1, which is where the frame counts and tolerances come from. Building a TapLevel
// already runs 30 frames, so a test begins with a settled player standing at (-4, -1.5).
struct Walk : ::testing::Test {
    TapLevel level;
    // Must stay declared after level: members are initialized in declaration order, and this
    // reference is taken from the built level.
    PlayerController& p = level.player();
    float x() { return level.playerAt().x; }
    float y() { return level.playerAt().y; }
    // Writes the target directly, with no pointer event, so a test can ask for heights without
    // hitting an object on the way.
    void target(Vec2 v) { level.input().clickPosition = v; }
};

TEST_F(Walk, TheSceneStartPlacesThePlayerAtTheRespawnPointAndRegistersIt) {
    EXPECT_EQ(level.playerAt(), (Vec2{-4, -1.5f}));
    EXPECT_EQ(level.hub().player.get(), &p);
    EXPECT_EQ(level.hub().inputController.get(), &level.input());
    EXPECT_EQ(p.playerState, State::IDLE);
    EXPECT_FALSE(level.hub().isPlayerMoving());
}

// The fixture's own level is past its first frames, so the levels are put into the scene data of a
// second one before it is built.
TEST_F(Walk, CarriedAbilityLevelsReachThePlayerWhenItFirstRuns) {
    auto json = tap_level::scene();
    auto& hub = tap_level::objectIn(json, "Game")["components"][0];
    hub["hackLVL"] = "Level_2";
    hub["securityLVL"] = "Level_1";
    TapLevel other("Level", json);
    EXPECT_EQ(other.player().hackLVL, HackLevel::Level_2);
    EXPECT_EQ(other.player().securityLVL, SecurityLevel::Level_1);
    EXPECT_EQ(other.hub().getHackLevel(), HackLevel::Level_2);
}

// The band's edge is exclusive: a height difference of exactly 5 is refused, while 4.9 is
// accepted.
TEST_F(Walk, ATargetFiveUnitsAboveOrBelowIsIgnoredAndOneWithinTheBandIsTaken) {
    target({3, y()});
    level.t.frames(10);
    float heading = p.clickPositionBefore.x;
    ASSERT_EQ(heading, 3.0f);
    for (float dy : {5.0f, -5.0f, 7.0f}) {
        float before = x();
        // The refused target lies to the left while the player is heading right to 3, so accepting
        // it would show both in the stored target and in x falling.
        target({-3, y() + dy});
        level.t.frames(1);
        EXPECT_EQ(p.clickPositionBefore.x, heading) << dy;
        EXPECT_GT(x(), before) << "still walking right, " << dy;
    }
    target({-3, y() + 4.9f});
    level.t.frames(1);
    EXPECT_EQ(p.clickPositionBefore.x, -3.0f);

    // A target above the player's own x is reached at once: walking only ever changes x.
    float here = x(), height = y();
    // A difference of 4 is inside the band, so this target is accepted; with no x left to cover,
    // the player is idle within one frame and has not climbed.
    target({here, height + 4});
    level.t.frames(1);
    EXPECT_EQ(x(), here);
    EXPECT_NEAR(y(), height, 1e-3f);
    EXPECT_EQ(p.playerState, State::IDLE);
}

TEST(Walking, ArrivalStopsExactlyOnTheTargetIdlesAndClearsTheFlags) {
    // A dynamic body resting on the ground arrives as exactly as a kinematic one.
    struct Case {
        const char* body;
        bool stealth;
    };
    for (Case c : {Case{"Kinematic", false}, Case{"Kinematic", true}, Case{"Dynamic", false}}) {
        SCOPED_TRACE(std::string(c.body) + (c.stealth ? ", stealth sector" : ""));
        auto json = tap_level::scene();
        // The extra component entry overrides the template's body, so the same walk runs on both
        // body types.
        tap_level::setPlayerFields(json, {{"type", "Rigidbody2D"}, {"bodyType", c.body}, {"gravityScale", 1}});
        TapLevel level("Level", json);
        PlayerController& p = level.player();
        auto* anim = p.getComponent<engine::Animator>();
        bool stealth = c.stealth;
        // The flag alone selects the state and the animator parameter; the speed checked below is
        // 3 in both cases.
        p.StealthSector = stealth;
        level.tap({-2, level.playerAt().y});
        level.t.frames(3);
        EXPECT_EQ(p.playerState, stealth ? State::STEALTH : State::WALKING);
        EXPECT_EQ(p.Walking, !stealth);
        EXPECT_EQ(p.Stealth, stealth);
        EXPECT_FALSE(p.Running);
        EXPECT_EQ(anim->getBool(stealth ? "Stealth" : "Walking"), true);
        EXPECT_TRUE(level.hub().isPlayerMoving());
        EXPECT_NEAR(p.currentSpeed, 3.0f, 1e-3f);

        // From -4 to -2 is 2 units, or 40 frames at 0.05, so 60 frames leave room to arrive and
        // settle.
        level.t.frames(60);
        // Exact equality is intended: the last step has to land on the target rather than near it
        // or past it.
        EXPECT_EQ(level.playerAt().x, p.clickPositionBefore.x);
        EXPECT_EQ(p.playerState, State::IDLE);
        EXPECT_FALSE(p.Walking || p.Running || p.Stealth);
        EXPECT_FALSE(level.hub().isPlayerMoving());
        EXPECT_FALSE(anim->getBool("Walking") || anim->getBool("Running") || anim->getBool("Stealth"));
    }
}

// Facing right goes with a negative x scale and facing left with a positive one; the flag and the
// scale have to change together.
TEST_F(Walk, TheSpriteTurnsTowardTheWayItWalks) {
    level.tap({0, y()});
    level.t.frames(2);
    EXPECT_EQ(p.transform().localScale().x, -1.0f);
    EXPECT_TRUE(p.facingRight);
    level.tap({-6, y()});
    level.t.frames(2);
    EXPECT_EQ(p.transform().localScale().x, 1.0f);
    EXPECT_FALSE(p.facingRight);
}

TEST_F(Walk, AScaleBelowOneInSizeNeverTurns) {
    for (float s : {0.5f, -0.5f}) {
        p.transform().setLocalScale({s, 1, 1});
        p.facingRight = true;
        // The goals lie on either side of the player, so both walking directions are tried for
        // each scale.
        for (float goal : {0.0f, -6.0f}) {
            level.tap({goal, y()});
            level.t.frames(20);
            EXPECT_EQ(p.transform().localScale().x, s);
            EXPECT_TRUE(p.facingRight);
        }
    }
}

// The second press sets the double-tap status and isRunning at once, but playerState follows one
// frame later, so the frame of the press still reports WALKING.
TEST_F(Walk, ADoubleTapRunsFromTheNextFrameAndArrivalEndsTheRun) {
    Vec2 far{4, y()};
    level.tap(far);
    level.down(far);
    level.t.frames(1);  // the second tap
    EXPECT_TRUE(level.hub().getDoubleClickStatus());
    EXPECT_TRUE(p.isRunning);
    EXPECT_EQ(p.playerState, State::WALKING);
    level.up();
    level.t.frames(1);
    EXPECT_EQ(p.playerState, State::RUNNING);
    EXPECT_TRUE(p.Running);
    EXPECT_FALSE(p.Walking);
    EXPECT_TRUE(level.hub().isPlayerInRunningMode());
    float before = x();
    level.t.frames(1);
    EXPECT_NEAR(x() - before, 6.0f / 60, 1e-4f);

    // At 0.1 a frame, 120 frames cover 12 units, more than the 8 between the start and x 4, so the
    // run has surely ended.
    level.t.frames(120);
    EXPECT_EQ(p.playerState, State::IDLE);
    EXPECT_FALSE(p.isRunning);
    // The status has to be cleared on arrival along with isRunning, or the single tap below could
    // start another run.
    EXPECT_FALSE(level.hub().getDoubleClickStatus());

    level.t.seconds(1);  // well apart from the last tap
    level.tap({0, y()});
    level.t.frames(1);
    EXPECT_EQ(p.playerState, State::WALKING);
    // The player now stands at 4 and walks left to 0, hence the reversed subtraction; 0.05 a frame
    // shows it is walking again.
    before = x();
    level.t.frames(1);
    EXPECT_NEAR(before - x(), 3.0f / 60, 1e-4f);
}

TEST(Walking, WhatHoldsThePlayerBackKeepsItsTargetAndStopsRunning) {
    struct Case {
        const char* name;
        std::function<void(PlayerController&)> hold;
        bool tapOnPlayer = false;
    };
    const Case cases[] = {
        {"cannot move", [](PlayerController& p) { p.canMove = false; }},
        {"hack attack", [](PlayerController& p) { p.isAttacking = true; }},
        {"hack mode", [](PlayerController& p) { p.hackAttackController->HackingMode = true; }},
        {"interacting", [](PlayerController& p) { p.isInteractingWithObject = true; }},
        {"dead", [](PlayerController& p) { p.health->Life = 0; }},
        {"runner mode", [](PlayerController& p) { p.foreverRun->foreverRunSystem = true; }},
        // Taps on a guard, which the player cannot hack yet: no move target either.
        {"tap on a guard", [](PlayerController& p) { p.engine().find("Crate")->setTag("Enemy"); }},
        {"tap on the player", [](PlayerController&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level for each case, because the holds change flags, life or tags that would
        // carry over into the next one.
        TapLevel level;
        PlayerController& p = level.player();
        c.hold(p);
        Vec2 start = level.playerAt();
        // The crate is 2.5 above the player, inside the height band, so its height is not what
        // stops the move.
        Vec2 at = c.tapOnPlayer ? start : Vec2{2, 1};  // the crate, when it is not the player
        level.tap(at);
        // The second tap makes this a double tap, so the case also shows that a held player does
        // not begin to run.
        level.tap(at);
        level.t.frames(10);
        EXPECT_EQ(level.playerAt().x, start.x);
        EXPECT_EQ(p.clickPositionBefore.x, start.x);
        EXPECT_FALSE(p.isRunning);
    }
}

TEST_F(Walk, InRunnerModeNeitherTheTargetNorTheStateChanges) {
    p.foreverRun->foreverRunSystem = true;
    // Set by hand because the ordinary walk would overwrite it with WALKING after the tap or IDLE
    // at rest; its survival shows that runner mode leaves the state alone.
    p.playerState = State::RUNNING;
    level.tap({2, y()});
    level.t.frames(5);
    EXPECT_EQ(p.playerState, State::RUNNING);
    EXPECT_EQ(x(), -4.0f);
}

TEST_F(Walk, HackModeHoldsThePlayerIdle) {
    // The goal is 6 units away, about 120 frames, so the walk is still unfinished when hack mode
    // interrupts it.
    level.tap({2, y()});
    level.t.frames(5);
    p.hackAttackController->HackingMode = true;
    level.t.frames(1);
    EXPECT_EQ(p.playerState, State::IDLE);
    EXPECT_FALSE(p.Walking);
    level.hub().exitHackMode();
    EXPECT_FALSE(p.hackAttackController->HackingMode);
    level.t.frames(1);
    // No new tap is needed: the target outlived hack mode and the walk resumes toward it.
    EXPECT_EQ(p.playerState, State::WALKING);
}

TEST_F(Walk, ATapOnADoorWalksToTheDoorsXAtThePlayersHeight) {
    float height = y();
    level.tap({5, 0});  // on the door, above the player's head
    EXPECT_EQ(level.input().clickPosition, (Vec2{5, height}));
    // The door is 9 units away, 3 seconds at walking speed, so 4 seconds include the arrival.
    level.t.seconds(4);
    EXPECT_EQ(x(), 5.0f);
    EXPECT_EQ(p.playerState, State::IDLE);
    EXPECT_EQ(level.hub().ObjectClicked.get(), &level.object("TutorialDoor"));
}

TEST(Walking, WalkingIntoAPassageTakesThePlayerToItsSpawnPointWithNoMoveLeft) {
    auto json = tap_level::scene();
    // Transitions and PlacesToRespawn are parallel lists: the passage at one index leads to the
    // point at the same index, here (8, -1.5).
    json["objects"].push_back({{"name", "SceneManagement"},
                               {"components",
                                {{{"type", "SceneManagementController"},
                                  {"Transitions", {"Passage"}},
                                  {"PlacesToRespawn", {{8, -1.5}}}}}}});
    tap_level::objectIn(json, "Passage")["components"].push_back({{"type", "TransitionObject"}});
    TapLevel level("Level", json);
    PlayerController& p = level.player();
    auto& flow = *level.object("SceneManagement").getComponent<SceneManagementController>();

    // The goal lies to the left, with the passage on the way, so the transition begins from an
    // ordinary walk.
    level.tap({-7, level.playerAt().y});
    level.t.seconds(1);
    ASSERT_TRUE(flow.isInTransition);  // the passage took the player as it walked in
    Vec2 entered = level.playerAt();
    level.tap({0, entered.y});  // no walking while the screen fades
    level.t.frames(10);
    EXPECT_EQ(level.playerAt(), entered);

    level.t.seconds(3);
    EXPECT_EQ(level.playerAt(), (Vec2{8, -1.5f}));
    // The stored target has to move with the player; a leftover one would make the player walk
    // away from the spawn point as soon as movement returned.
    EXPECT_EQ(p.clickPositionBefore, (Vec2{8, -1.5f}));
    level.t.seconds(1);
    EXPECT_FALSE(flow.isInTransition);
    EXPECT_EQ(level.playerAt(), (Vec2{8, -1.5f}));
    EXPECT_EQ(p.playerState, State::IDLE);
}

TEST_F(Walk, ResetPlayerPositionCancelsThePendingMove) {
    level.tap({3, y()});
    level.t.frames(10);
    // Both the interpreter's target and the player's stored one are checked before another frame
    // runs, so the call itself has to bring them to the current position.
    level.hub().resetPlayerPosition();
    Vec2 here = level.playerAt();
    EXPECT_EQ(level.input().clickPosition, here);
    EXPECT_EQ(p.clickPositionBefore, here);
    level.t.frames(5);
    EXPECT_EQ(level.playerAt().x, here.x);
    EXPECT_EQ(p.playerState, State::IDLE);
}

}  // namespace
