// Guards on their own: the patrol and its pauses, noticing only in front unless the player runs,
// the reach a detection keeps, the warning symbol once per detection, following and the attack
// triggers of each kind, standing still during a dialogue, and the scene flow's list of guards.
#include "engine/audio/AudioSource.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/enemies/GuardLevel.hpp"

using namespace game;
using engine::Vec2;
using guard_level::Guard;
using guard_level::GuardLevel;
using Tip = EnemyController::EnemyTip;

namespace {

/// A guard far from the player (who stays at x -4), so that nothing but the patrol happens.
Guard patroller(const char* templ = "GuardSniper") { return {"G", templ, {10, -1.5f}, {{"facingRight", true}}}; }

TEST(GuardPatrol, WalksFiveUnitsOutPausesAndTurnsBothWays) {
    GuardLevel level({patroller()});
    EnemyController& g = level.guard("G");
    ASSERT_EQ(g.initialPosition, (Vec2{10, -1.5f}));
    EXPECT_TRUE(g.facingRight);
    EXPECT_EQ(g.transform().localScale().x, -1.0f) << "placed facing right, the art shows it";

    // 5 units at 2 units a second: out by 2.5 s, then a pause of 0.5 s before it turns.
    ASSERT_TRUE(level.runUntil([&] { return level.guardAt("G").x == 15.0f; }, 3));
    EXPECT_FALSE(g.anim->getBool("Walking"));
    level.t.seconds(0.4);
    EXPECT_EQ(level.guardAt("G").x, 15.0f) << "still pausing";
    EXPECT_TRUE(g.facingRight);
    level.t.seconds(0.2);
    EXPECT_FALSE(g.facingRight);
    EXPECT_TRUE(g.anim->getBool("Walking"));
    EXPECT_LT(level.guardAt("G").x, 15.0f);
    EXPECT_EQ(level.guardAt("G").y, -1.5f) << "a patrol only ever moves along x";

    ASSERT_TRUE(level.runUntil([&] { return level.guardAt("G").x == 5.0f; }, 6));
    level.t.seconds(0.6);
    EXPECT_TRUE(g.facingRight);
    EXPECT_GT(level.guardAt("G").x, 5.0f);
}

TEST(GuardPatrol, WithoutPatrolAGuardStandsButStillTurnsWarnsAndAttacks) {
    // The player walks up from behind: 4 units is inside the notice radius and the shot's reach.
    GuardLevel level({{"G", "GuardSniper", {0, -1.5f}, {{"canPatrol", false}, {"facingRight", true}}}});
    EnemyController& g = level.guard("G");
    level.t.seconds(1);
    EXPECT_EQ(level.guardAt("G"), (Vec2{0, -1.5f}));
    EXPECT_FALSE(g.detected) << "the player is behind it";

    level.placePlayer({4, -1.5f});
    level.t.frames(2);
    EXPECT_TRUE(g.detected);
    EXPECT_TRUE(g.facingRight);
    ASSERT_TRUE(level.runUntil([&] { return g.isAttacking; }, 1));
    EXPECT_EQ(level.guardAt("G"), (Vec2{0, -1.5f}));
    EXPECT_FALSE(g.anim->getBool("Walking"));

    // Out of the shot's reach (5) but noticed: a guard that may not patrol does not follow.
    level.placePlayer({5.5f, -1.5f});
    level.t.seconds(2);
    EXPECT_TRUE(g.detected);
    EXPECT_EQ(level.guardAt("G"), (Vec2{0, -1.5f}));
}

TEST(GuardNotice, OnlyInFrontUnlessThePlayerRunsPast) {
    struct Case {
        const char* name;
        float playerX;
        bool walking, running;
        bool noticed;
    };
    // A hologram at x 0, facing right, that stays put; its notice radius is 4.
    const Case cases[] = {
        {"in front, standing", 2, false, false, true},
        {"behind, standing", -2, false, false, false},
        {"behind, walking", -2, true, false, false},
        {"behind, running", -2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardLevel level({{"G", "GuardHologram", {0, -1.5f}, {{"canPatrol", false}, {"facingRight", true}}}});
        EnemyController& g = level.guard("G");
        PlayerController& p = level.player();
        if (c.walking) {
            // Through the spot, from 1.5 units before it.
            level.placePlayer({c.playerX - 1.5f, -1.5f});
            level.t.frames(2);
            Vec2 goal{c.playerX + 1.5f, -1.5f};
            level.tap(goal);
            if (c.running) level.tap(goal);
            ASSERT_TRUE(level.runUntil([&] { return level.playerAt().x >= c.playerX; }, 3));
            EXPECT_EQ(p.isRunning, c.running);
        } else {
            level.placePlayer({c.playerX, -1.5f});
            level.t.frames(2);
        }
        EXPECT_EQ(g.detected, c.noticed);
        // Noticed, it turns to the player; unnoticed, it goes on looking the way it did.
        EXPECT_EQ(g.facingRight, c.noticed ? c.playerX > 0 : true);
    }
}

TEST(GuardNotice, ADetectionHoldsUpToTwoUnitsBeyondTheRadius) {
    for (float beyond : {1.9f, 2.0f}) {
        SCOPED_TRACE(beyond);
        GuardLevel level({{"G", "GuardHologram", {0, -1.5f}, {{"canPatrol", false}, {"facingRight", true}}}});
        EnemyController& g = level.guard("G");
        engine::GameObject& symbol = *g.warning;
        level.placePlayer({2, -1.5f});
        level.t.frames(1);
        ASSERT_TRUE(g.detected);
        EXPECT_TRUE(symbol.activeSelf()) << "the warning shows with the detection";
        EXPECT_TRUE(g.CoroutineWarningIsRunning);
        // Its sound, on the second source, beside the idle hum on the first.
        engine::AudioSource& second = *g.sound->audioSource2;
        EXPECT_EQ(second.clip(), "warning");
        EXPECT_TRUE(second.isPlaying());
        EXPECT_EQ(g.sound->audioSource->clip(), "guard_idle");
        EXPECT_TRUE(g.sound->audioSource->isPlaying());
        level.t.seconds(1.1);
        EXPECT_FALSE(symbol.activeSelf()) << "for a second";

        level.placePlayer({4 + beyond, -1.5f});
        level.t.frames(1);
        EXPECT_EQ(g.detected, beyond < 2);
        EXPECT_EQ(g.CoroutineWarningIsRunning, beyond < 2);
        level.placePlayer({2, -1.5f});
        level.t.frames(1);
        EXPECT_TRUE(g.detected);
        EXPECT_EQ(symbol.activeSelf(), beyond >= 2) << "a new detection warns again, a kept one does not";
    }
}

TEST(GuardAttack, EachKindAttacksWithItsOwnTriggersOrNotAtAll) {
    struct Case {
        const char* templ;
        float distance;  // in front of the guard
        bool attack, attackClose;
    };
    const Case cases[] = {
        {"GuardSniper", 3, true, false},       // within its shot's reach
        {"GuardSniper", 1, false, true},       // within its close reach
        {"GuardMelee", 1, false, true},
        {"GuardSentinel", 3, true, false},
        {"GuardSentinel", 0.8f, false, false},  // inside its close reach it does nothing new
        {"GuardHologram", 0.8f, false, false},  // it only ever follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.templ << " at " << c.distance);
        GuardLevel level({{"G", c.templ, {0, -1.5f}, {{"canPatrol", false}, {"facingRight", true}}}});
        EnemyController& g = level.guard("G");
        level.placePlayer({c.distance, -1.5f});
        bool sawAttack = false, sawClose = false;
        for (int i = 0; i < 120; ++i) {
            level.t.frames(1);
            sawAttack |= g.anim->currentState() == "Attack";
            sawClose |= g.anim->currentState() == "AttackClose";
        }
        EXPECT_TRUE(g.detected);
        EXPECT_EQ(sawAttack, c.attack);
        EXPECT_EQ(sawClose, c.attackClose);
        if (c.templ == std::string("GuardSentinel")) {
            EXPECT_FALSE(g.anim->hasParameter("AttackClose")) << "a Sentinel's animation knows no close attack";
        }
    }
}

TEST(GuardFollow, ANoticedPlayerIsFollowedUpToTheAttacksReach) {
    GuardLevel level({{"G", "GuardHologram", {0, -1.5f}, {{"facingRight", true}}}});
    EnemyController& g = level.guard("G");
    level.placePlayer({3, -1.5f});
    level.t.frames(1);
    ASSERT_TRUE(g.detected);
    level.t.seconds(2);
    // It stops at its reach of 1, never attacks, and no shot or strike ever comes.
    EXPECT_NEAR(level.guardAt("G").x, 2.0f, 0.06f);
    EXPECT_EQ(level.guardAt("G").y, -1.5f);
    EXPECT_FALSE(g.isAttacking);
    EXPECT_EQ(level.life(), 3);
}

TEST(GuardDialogue, GuardsStandStillDuringADialogueAndWarnAgainAfterIt) {
    auto json = guard_level::scene({{"G", "GuardSniper", {0, -1.5f}, {{"facingRight", true}}}});
    json["objects"].push_back({{"name", "DialogueManager"}, {"components", {{{"type", "DialogueManager"}}}}});
    GuardLevel level(&json);
    EnemyController& g = level.guard("G");
    auto& dialogue = *level.object("DialogueManager").getComponent<DialogueManager>();
    Vec2 before = level.guardAt("G");
    dialogue.dialogueIsExecuting = true;
    level.placePlayer({before.x + 3, -1.5f});
    level.t.seconds(1);
    EXPECT_EQ(level.guardAt("G"), before) << "no patrol";
    EXPECT_FALSE(g.detected) << "no detection";
    EXPECT_FALSE(g.warning->activeSelf());

    dialogue.dialogueIsExecuting = false;
    level.t.frames(1);
    EXPECT_TRUE(g.detected);
    EXPECT_TRUE(g.warning->activeSelf());
}

TEST(GuardList, TheSceneFlowKnowsEveryGuardThatWasActiveAtTheStart) {
    auto json = guard_level::scene({patroller(), {"H", "GuardSentinel", {20, -1.5f}}, {"Off", "GuardMelee", {25, -1.5f}}});
    json["objects"].back()["active"] = false;
    GuardLevel level(&json);
    auto& flow = level.flow();
    ASSERT_EQ(flow.ListOfEnemies.size(), 2u);
    EXPECT_EQ(flow.ListOfEnemies[0]->gameObject().name(), "G");
    EXPECT_EQ(flow.ListOfEnemies[1]->gameObject().name(), "H");
}

}  // namespace
