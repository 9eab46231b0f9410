// The runner of the finale: the run by itself, jumps and double jumps by tap and by key, the
// slide and what refuses it, keys held or on a phone, the introduction's slow walk, obstacles.
#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "game/finale/FinaleLevel.hpp"
#include "game/finale/TutorialStage3Handler.hpp"
#include "game/player/PlayerHealthController.hpp"

using namespace finale_level;
using engine::Key;

namespace {

// The shipped runner: a little above the boss's cruising 8, which the ground's friction eats.
constexpr float kRunSpeed = 8.1f, kJump = 9;

struct Runner : ::testing::Test {
    Level level;
    game::ForeverRunController& run = level.run();
    float vy() { return level.velocity().y; }
    void tapJump() { level.hub().foreverRunExecuteJump(); }
    void tapSlide() { level.hub().foreverRunExecuteSlide(); }
    /// Frames until the runner has left the ground.
    void untilAirborne() {
        for (int i = 0; i < 10 && run.grounded; ++i) level.t.frames(1);
        ASSERT_FALSE(run.grounded);
    }
};

TEST(RunnerMode, RunsRightByItselfInTheFinaleAndNowhereElse) {
    for (const char* scene : {kFinale, "Tutorial"}) {
        SCOPED_TRACE(scene);
        Level level(finale_level::scene(), scene);
        float x0 = level.at().x;
        level.t.seconds(1);
        auto& anim = level.get<engine::Animator>("Player");
        EXPECT_TRUE(anim.getBool("ForeverRun"));
        EXPECT_TRUE(level.hub().isForeverRunActive());
        if (std::string(scene) == kFinale) {
            EXPECT_NEAR(level.velocity().x, kRunSpeed, 1e-3f);
            EXPECT_NEAR(level.at().x - x0, kRunSpeed, 0.3f);
            EXPECT_TRUE(level.player().Running);
            EXPECT_FALSE(level.player().Walking);
            EXPECT_TRUE(level.run().grounded);
            EXPECT_TRUE(anim.getBool("Ground"));
        } else {
            // Runner mode still keeps tap walking off, and nothing else moves the body.
            EXPECT_NEAR(level.at().x, x0, 1e-3f);
        }
    }
}

TEST_F(Runner, ATapJumpCountsAsAJumpOnlyATenthOfASecondAfterTakeOff) {
    double takeOff = level.t->time().time();
    tapJump();
    EXPECT_EQ(vy(), kJump);
    EXPECT_FALSE(run.isJumping);
    // While the ground check still touches the ground another tap is the ground jump again.
    level.body().setVelocity({kRunSpeed, 3});
    tapJump();
    EXPECT_EQ(vy(), kJump);
    untilAirborne();
    ASSERT_LT(level.t->time().time() - takeOff, 0.1);
    // Airborne before the tenth of a second: no double jump yet.
    float before = vy();
    tapJump();
    EXPECT_EQ(vy(), before);
    EXPECT_FALSE(run.isDoubleJumping);
    level.t.seconds(0.1);
    EXPECT_TRUE(run.isJumping);
    tapJump();
    EXPECT_EQ(vy(), kJump);
    EXPECT_TRUE(run.isDoubleJumping);
    EXPECT_TRUE(run.playerIsDoubleJumping());
}

TEST_F(Runner, AKeyJumpCountsAtOnceAndTheGroundCheckClearsItWhileTheFeetStillTouch) {
    level.keyDown(Key::Space);
    level.t.frames(1);
    EXPECT_TRUE(run.isJumping);
    EXPECT_EQ(vy(), kJump);
    EXPECT_TRUE(level.logged("PULOU!!!"));
    level.keyUp(Key::Space);
    // In every frame after take-off the flag is what the ground check leaves of it.
    for (int i = 0; i < 8; ++i) {
        level.t.frames(1);
        if (run.grounded) {
            EXPECT_FALSE(run.isJumping) << "frame " << i;
        }
    }
}

// The fall and jump pictures follow the body's vertical velocity, in runner mode and out of it.
TEST_F(Runner, TheAnimatorFollowsTheVerticalVelocityEveryFrameInAndOutOfRunnerMode) {
    auto& anim = level.get<engine::Animator>("Player");
    level.keyDown(Key::Space);
    level.t.frames(1);
    level.keyUp(Key::Space);
    EXPECT_EQ(anim.getFloat("jumpVelocity"), kJump);
    run.ActivateForeverRunSystem(false);
    for (int i = 0; i < 30; ++i) {
        level.t.frames(1);
        EXPECT_EQ(anim.getFloat("jumpVelocity"), vy()) << "frame " << i;
    }
    EXPECT_LT(anim.getFloat("jumpVelocity"), 0) << "the runner came down";
}

TEST_F(Runner, NoThirdJumpInTheAirByTap) {
    tapJump();
    level.t.seconds(0.15);
    ASSERT_TRUE(run.isJumping);
    tapJump();
    EXPECT_TRUE(run.isDoubleJumping);
    level.t.seconds(0.1);
    float falling = vy();
    ASSERT_LT(falling, kJump);
    tapJump();
    EXPECT_LT(vy(), falling + 1e-3f) << "a third jump";
    // Back on the ground both flags clear and the next jump is a ground jump.
    level.t.seconds(2);
    ASSERT_TRUE(run.grounded);
    EXPECT_FALSE(run.isJumping || run.isDoubleJumping);
    tapJump();
    EXPECT_EQ(vy(), kJump);
}

TEST_F(Runner, EveryJumpAndDoubleJumpIsHeardAndARefusedOneIsNot) {
    auto& sound = level.get<engine::AudioSource>("Player");
    auto heardAJumpNow = [&] { return sound.clip() == "jump" && sound.isPlaying() && sound.time() == 0; };
    tapJump();
    EXPECT_TRUE(heardAJumpNow()) << "the ground jump";
    level.t.seconds(0.15);
    EXPECT_FALSE(heardAJumpNow());
    tapJump();
    EXPECT_TRUE(heardAJumpNow()) << "the double jump";
    level.t.seconds(0.1);
    tapJump();
    EXPECT_FALSE(heardAJumpNow()) << "a third jump is refused in silence";
    level.press(Key::Space);
    EXPECT_FALSE(sound.time() == 0 && sound.clip() == "jump") << "so is a third by key";
    level.t.seconds(2);
    ASSERT_TRUE(run.grounded);
    level.keyDown(Key::Space);
    level.t.frames(1);
    EXPECT_EQ(sound.clip(), "jump") << "a key jump";
}

TEST(RunnerKeys, AKeyJumpDoublesOnlyIfTheFeetLeftTheGroundBeforeTheNextCheckAndNeverTriples) {
    // Physics steps (50 a second) and frames (60) fall in and out of step: whether the frame
    // after a key jump has moved the body decides whether the ground check clears the flag.
    int doubled = 0, cleared = 0;
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        Level level;
        auto& run = level.run();
        level.t.frames(phase);
        level.press(engine::Key::Space);
        level.t.seconds(0.15);
        ASSERT_FALSE(run.grounded);
        float falling = level.velocity().y;
        level.press(engine::Key::Space);
        if (!run.isDoubleJumping) {
            ++cleared;
            EXPECT_FALSE(run.isJumping);
            EXPECT_LT(level.velocity().y, falling) << "a Space in the air with the flag clear jumped";
            continue;
        }
        ++doubled;
        level.t.seconds(0.1);
        falling = level.velocity().y;
        level.press(engine::Key::Space);
        EXPECT_LT(level.velocity().y, falling) << "a third jump";
    }
    EXPECT_GT(doubled, 0);
    EXPECT_GT(cleared, 0);
}

TEST(RunnerLedge, OffALedgeWithoutJumpingNeitherTapNorKeyJumps) {
    // A platform the runner starts on and runs off.
    json ledge = object("Ledge", {2, 1.5f}, {box({8, 1}, false)});
    ledge["tag"] = "Ground";
    ledge["layer"] = 10;
    json hub = scene({ledge});
    hub["objects"][0]["components"][0]["RespawnPosition"] = {0, 2.8};
    Level level(hub);
    auto& run = level.run();
    ASSERT_TRUE(run.grounded);
    level.t.seconds(0.8);
    ASSERT_FALSE(run.grounded);
    ASSERT_FALSE(run.isJumping);
    float falling = level.velocity().y;
    level.hub().foreverRunExecuteJump();
    level.press(Key::Space);
    EXPECT_LT(level.velocity().y, falling + 1e-3f);
    EXPECT_FALSE(run.isDoubleJumping);
}

TEST(RunnerGround, WhateverTakesTheGroundAwayOrMovesItIsSeenInTheNextFrame) {
    // The ground check asks the world only when the floor under the feet may have changed: each
    // change here must end the standing in the very next frame.
    struct Case {
        const char* what;
        void (*change)(engine::GameObject& ground);
    };
    const Case cases[] = {
        {"deactivated", [](engine::GameObject& g) { g.setActive(false); }},
        {"collider disabled", [](engine::GameObject& g) { g.getComponent<engine::Collider>()->setEnabled(false); }},
        {"moved down", [](engine::GameObject& g) { g.transform().setPosition(g.transform().position() + engine::Vec3{0, -3, 0}); }},
        {"parent moved down",
         [](engine::GameObject& g) { g.parent()->transform().setLocalPosition(engine::Vec3{0, -3, 0}); }},
        {"on a layer that is no ground", [](engine::GameObject& g) { g.setLayer(0); }},
        {"box shrunk to a sliver far behind",
         [](engine::GameObject& g) { g.getComponent<engine::Collider>()->setSize({0.1f, 0.1f}); }},
        {"box offset below", [](engine::GameObject& g) { g.getComponent<engine::Collider>()->setOffset({0, -3}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ground hangs under a holder, so that a move above it counts too.
        json holder = object("Holder", {0, 0});
        json ground = object("Floor", {200, kGroundTop - 0.5f}, {box({500, 1}, false)});
        ground["tag"] = "Ground";
        ground["layer"] = 10;
        holder["children"] = {ground};
        json level = scene({holder});
        level["objects"].erase(4);  // the frame's own ground: only the held one stays
        Level l(level);
        auto& run = l.run();
        ASSERT_TRUE(run.grounded);
        l.t.frames(3);
        ASSERT_TRUE(run.grounded);  // standing, the answer is the remembered one
        c.change(l.object("Holder/Floor"));
        l.t.frames(1);
        EXPECT_FALSE(run.grounded);
        EXPECT_FALSE(l.get<engine::Animator>("Player").getBool("Ground"));
    }
}

TEST_F(Runner, ASlideLastsPointFiveFiveSecondsAndIsRefusedInTheAirInAJumpAndInASlide) {
    tapSlide();
    EXPECT_TRUE(run.isSliding);
    // A jump while sliding, by tap or key, is refused: neither ground nor double jump.
    tapJump();
    level.press(Key::Space);
    EXPECT_LT(vy(), 0.5f);
    // A second slide does not lengthen the first.
    level.t.seconds(0.3);
    tapSlide();
    level.t.seconds(0.2);
    EXPECT_TRUE(run.isSliding);
    level.t.seconds(0.1);
    EXPECT_FALSE(run.isSliding);

    // During a jump: a key jump and a C in the same frame (the jump goes first).
    level.keyDown(Key::Space);
    level.keyDown(Key::C);
    level.t.frames(1);
    EXPECT_TRUE(run.isJumping);
    EXPECT_FALSE(run.isSliding);
    level.keyUp(Key::Space);
    level.keyUp(Key::C);
    // In the air.
    untilAirborne();
    tapSlide();
    level.press(Key::C);
    EXPECT_FALSE(run.isSliding);
}

TEST_F(Runner, HeldKeysDoNotRepeat) {
    level.keyDown(Key::Space);
    level.t.frames(1);
    ASSERT_EQ(vy(), kJump);
    // Held through the flight and the landing: no second jump, no double jump.
    float highest = level.at().y;
    for (int i = 0; i < 120; ++i) {
        level.t.frames(1);
        EXPECT_FALSE(run.isDoubleJumping);
        highest = std::max(highest, level.at().y);
        if (i > 5) {
            EXPECT_LT(vy(), kJump - 0.5f) << "frame " << i;
        }
    }
    EXPECT_TRUE(run.grounded);
    level.keyUp(Key::Space);

    level.keyDown(Key::C);
    level.t.frames(1);
    ASSERT_TRUE(run.isSliding);
    level.t.seconds(0.6);
    EXPECT_FALSE(run.isSliding) << "a held C slid again";
    level.keyUp(Key::C);
}

TEST(RunnerPhone, KeysAreIgnoredOnAPhoneAndTheButtonsStillWork) {
    Level level(scene(), kFinale, engine::PlatformKind::Phone);
    auto& run = level.run();
    level.press(Key::Space);
    level.press(Key::C);
    EXPECT_FALSE(run.isJumping || run.isSliding);
    EXPECT_LT(level.velocity().y, 0.5f);
    level.hub().foreverRunExecuteSlide();
    EXPECT_TRUE(run.isSliding);
    level.t.seconds(0.6);
    level.hub().foreverRunExecuteJump();
    EXPECT_EQ(level.velocity().y, kJump);
}

TEST_F(Runner, ClosedControlsKeepTheRunAndAStoppedPlayerStands) {
    run.stopPlayerControl();
    tapJump();
    tapSlide();
    level.press(Key::Space);
    EXPECT_FALSE(run.isSliding || run.isJumping);
    level.t.frames(5);
    EXPECT_NEAR(level.velocity().x, kRunSpeed, 1e-3f);
    run.stopPlayerOnEndingGame();
    level.t.frames(5);
    float x = level.at().x;
    level.t.seconds(0.5);
    EXPECT_NEAR(level.at().x, x, 1e-3f);
}

TEST(RunnerIntroduction, WalksAtAFifthOfItsSpeedUntilTheStopTriggerThenStandsUntilTheDialogueIsOver) {
    json tutorial = object("Tutorial", {0, 0}, {{{"type", "TutorialStage3Handler"}, {"coroutineWasFinished", true}}});
    json stop = zone("TriggerPararJogador", "Tutorial Trigger", 2);
    json dialogue = {{"name", "DialogueManager"}, {"template", "DialogueBox"}};
    Level level(scene({tutorial, stop, dialogue}));
    auto& handler = level.get<game::TutorialStage3Handler>("Tutorial");
    ASSERT_TRUE(handler.TutorialDialogueIsRunning) << "the dialogue manager raises it when the finale starts";
    auto& anim = level.get<engine::Animator>("Player");
    EXPECT_NEAR(level.velocity().x, kRunSpeed / 5, 1e-3f);
    EXPECT_TRUE(level.player().Walking);
    EXPECT_FALSE(level.player().Running);
    EXPECT_TRUE(anim.getBool("Walking"));
    // Jump and slide wait for the end of the dialogue.
    level.hub().foreverRunExecuteJump();
    level.hub().foreverRunExecuteSlide();
    EXPECT_FALSE(level.run().isSliding);
    EXPECT_LT(level.velocity().y, 0.5f);

    level.t.seconds(2);
    EXPECT_FALSE(level.run().canWalkOnTutorial);
    EXPECT_EQ(level.velocity(), (Vec2{0, 0}));
    EXPECT_FALSE(level.player().Walking || level.player().Running);
    float x = level.at().x;
    EXPECT_LT(x, 2.5f);
    level.t.seconds(1);
    EXPECT_NEAR(level.at().x, x, 1e-3f);

    handler.firstPartFinished = handler.tutorialFinished = true;
    level.t.frames(3);
    EXPECT_NEAR(level.velocity().x, kRunSpeed, 1e-3f);
    EXPECT_TRUE(level.player().Running);
}

TEST(RunnerObstacles, AnObstacleTakesFiveLivesAndTheSecondKillsAndReloadsTheFinale) {
    Level level(scene({zone("Spikes 1", "GameOverColliders", 4), zone("Spikes 2", "GameOverColliders", 16)}));
    auto& health = level.get<game::PlayerHealthController>("Player");
    ASSERT_EQ(health.Life, 10);
    level.t.seconds(1);
    EXPECT_EQ(health.Life, 5);
    for (int i = 0; i < 120 && !level.hub().isPlayerDead(); ++i) level.t.frames(1);
    ASSERT_EQ(health.Life, 0);
    double died = level.e().time().realtime();
    // Dead, it stands, and no jump takes it anywhere.
    level.hub().foreverRunExecuteJump();
    level.t.frames(2);
    EXPECT_EQ(level.velocity(), (Vec2{0, 0}));
    EXPECT_TRUE(level.object("Player").compareTag("Dead Player"));
    // The finale is loaded again 5 s (game time) and 0.1 s (real time) later: a new runner at
    // the start, alive.
    engine::GameObject* after = nullptr;
    for (int i = 0; i < 400 && !after; ++i) {
        level.t.frames(1);
        engine::GameObject* p = level.e().find("Player");
        if (p && p->getComponent<game::PlayerHealthController>()->Life > 0) after = p;
    }
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(level.e().time().realtime() - died, 5.1, 0.05);
    EXPECT_EQ(after->getComponent<game::PlayerHealthController>()->Life, 10);
    EXPECT_TRUE(after->compareTag("Player"));
    EXPECT_NEAR(after->transform().position().x, kStart.x, 0.2f);
    EXPECT_EQ(level.e().activeSceneName(), kFinale);
}

}  // namespace
