// Life: a hit takes life points and is shown (the readout, a blink, a shake), a hit during the
// protection after one takes none, a hit to 0 kills, and 5 s after death the player is back at
// the respawn point with full life, out of hiding; in runner mode the level starts again.
#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "game/audio/SoundManager.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/minigames/MinigameManagement.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/player/PlayerHitFlash.hpp"
#include "game/player/TapLevel.hpp"

using namespace game;
using engine::Vec2;
using State = PlayerController::PlayerState;
using tap_level::TapLevel;

namespace {

// Hits the player by calling playerHasDamaged directly, then steps the clock to just before and
// just after each time limit to see effects begin and end. Life, flags, tag and layer are read
// straight after the hit, while the readout and the blink are given a frame first. Tests that need
// a changed scene, several fresh levels or a reload build their own TapLevel instead of using the
// fixture.
struct Damage : ::testing::Test {
    TapLevel level;
    // Members initialise in declaration order: the level must exist before its player is fetched,
    // and the player before its health.
    PlayerController& p = level.player();
    PlayerHealthController& health = *p.health;
    std::string lifeText() { return level.object("Hud/Life").getComponent<engine::Text>()->text(); }
};

TEST_F(Damage, AHitTakesLifeAndIsSeenAndTheProtectionAfterItTakesNone) {
    ASSERT_EQ(health.Life, 3);
    // The waits below are built around this one second.
    ASSERT_EQ(p.recoveryTime, 1.0f);
    auto& flash = *p.getComponent<PlayerHitFlash>();
    engine::Color rest = p.getComponent<engine::SpriteRenderer>()->color;
    p.playerHasDamaged(true, 1);
    EXPECT_EQ(health.Life, 2);
    EXPECT_TRUE(p.BeingHit && p.imunity);
    level.t.frames(1);
    EXPECT_EQ(lifeText(), "Life: 2");
    EXPECT_TRUE(flash.isFlashing());
    EXPECT_NE(p.getComponent<engine::SpriteRenderer>()->color, rest);
    EXPECT_EQ(p.sound->audioSource->clip(), "hit");
    EXPECT_TRUE(p.sound->audioSource->isPlaying());

    // Two more hits inside the protection, one at once and one after about 0.92 s. The second must
    // not renew it either: BeingHit is already false at about 1.07 s.
    p.playerHasDamaged(false, 1);
    level.t.seconds(0.9);
    p.playerHasDamaged(false, 1);
    EXPECT_EQ(health.Life, 2) << "protected for a second";
    level.t.seconds(0.15);
    EXPECT_FALSE(p.BeingHit);
    EXPECT_FALSE(flash.isFlashing());
    EXPECT_EQ(p.getComponent<engine::SpriteRenderer>()->color, rest);
    p.playerHasDamaged(false, 1);
    EXPECT_EQ(health.Life, 1);
}

TEST(DamageMinigame, NoHitLandsWhileAMinigameRuns) {
    auto json = tap_level::scene();
    json["objects"].push_back({{"name", "Minigames"}, {"components", {{{"type", "MinigameManagement"}}}}});
    TapLevel level("Level", json);
    PlayerController& p = level.player();
    // The flag is set by hand; no minigame has to be played for the hub to report one running.
    level.object("Minigames").getComponent<MinigameManagement>()->minigameIsRunning = true;
    ASSERT_TRUE(level.hub().isMinigameRunning());
    // Three points would kill at full life, so a hit that got through could not be missed.
    p.playerHasDamaged(false, 3);
    EXPECT_EQ(p.health->Life, 3);
    EXPECT_FALSE(p.BeingHit);
    level.object("Minigames").getComponent<MinigameManagement>()->minigameIsRunning = false;
    // The same player is hurt once the flag is cleared, which shows that the flag alone was
    // holding the hits off.
    p.playerHasDamaged(false, 1);
    EXPECT_EQ(p.health->Life, 2);
}

TEST(DamageDeath, AHitToExactlyZeroKillsAndOneLeftDoesNot) {
    struct Case {
        int damage;
        bool dies;
    };
    // From 3 life points, 2 leaves 1 and the player lives, 3 leaves exactly 0, and 7 goes past 0
    // and must kill as well.
    for (Case c : {Case{2, false}, Case{3, true}, Case{7, true}}) {
        SCOPED_TRACE(c.damage);
        // A new level for each case, since death or protection from the last one would affect the
        // next hit.
        TapLevel level;
        PlayerController& p = level.player();
        p.playerHasDamaged(false, c.damage);
        EXPECT_EQ(p.health->isPlayerDead(), c.dies);
        EXPECT_EQ(level.hub().isPlayerDead(), c.dies);
        EXPECT_EQ(p.gameObject().compareTag("Dead Player"), c.dies);
        EXPECT_EQ(p.gameObject().layer(), c.dies ? PlayerController::kDeadLayer : PlayerController::kPlayerLayer);
        EXPECT_EQ(p.anim->getBool("Death"), c.dies);
    }
}

TEST_F(Damage, DeathStopsThePlayerAndFiveSecondsLaterItIsBackAtTheRespawnPointWithFullLife) {
    level.tap({2, level.playerAt().y});
    // Lets the walk get under way, so that death has a movement to stop.
    level.t.frames(20);
    level.hub().RespawnPosition = {-6, -1.5f};
    p.playerHasDamaged(false, 3);
    EXPECT_EQ(p.playerState, State::IDLE);
    EXPECT_FALSE(p.Walking);
    Vec2 fellAt = level.playerAt();
    level.tap({4, fellAt.y});
    level.tap(fellAt);  // no hiding either
    // Stays short of the 5 s; the 0.3 s further down carries the total past it.
    level.t.seconds(4.8);
    EXPECT_EQ(level.playerAt(), fellAt) << "a dead player stays where it fell";
    EXPECT_FALSE(p.Hiding);
    EXPECT_EQ(p.anim->currentState(), "Death") << "it lies there for the whole wait";
    EXPECT_EQ(lifeText(), "Life: 0");

    level.t.seconds(0.3);
    EXPECT_EQ(level.playerAt(), (Vec2{-6, -1.5f}));
    EXPECT_EQ(health.Life, health.maxLife);
    EXPECT_TRUE(p.gameObject().compareTag("Player"));
    EXPECT_EQ(p.gameObject().layer(), PlayerController::kPlayerLayer);
    // No earlier tap may leave a target behind, or the revived player could set off towards it.
    EXPECT_EQ(level.hub().scenarioObjectClicked(), nullptr);
    // Life is already full, but the readout needs a frame to show it.
    level.t.frames(1);
    EXPECT_EQ(lifeText(), "Life: 3");
    EXPECT_EQ(p.anim->currentState(), "Idle") << "back on its feet";
    level.t.seconds(0.5);
    EXPECT_EQ(level.playerAt(), (Vec2{-6, -1.5f})) << "and stands there until a tap";
}

TEST_F(Damage, APlayerWhoDiesHiddenComesBackNotHidden) {
    // A tap on the player itself is what hides it.
    level.tap(level.playerAt());
    ASSERT_TRUE(p.Hiding);
    p.playerHasDamaged(false, 3);
    level.t.seconds(5.1);
    EXPECT_FALSE(p.Hiding);
    EXPECT_EQ(p.gameObject().layer(), PlayerController::kPlayerLayer);
    // Hiding and isHiding are separate flags: the first is checked right after the return, while
    // isHiding and canMove are checked only after this further wait.
    level.t.seconds(0.6);
    EXPECT_TRUE(p.canMove);
    EXPECT_FALSE(p.isHiding);
}

TEST(DamageRunner, DeathInRunnerModeStartsTheLevelAgain) {
    TapLevel level;
    PlayerController& first = level.player();
    first.foreverRun->foreverRunSystem = true;
    first.walkSpeed = 1.25f;  // marks this copy of the level
    first.playerHasDamaged(true, 5);
    // Falls between the return at 5 s and the reload 0.1 s later, so the old player is seen
    // revived before its level is replaced.
    level.t.seconds(5.05);
    EXPECT_TRUE(first.gameObject().compareTag("Player"));
    EXPECT_EQ(first.gameObject().layer(), PlayerController::kPlayerLayer);
    EXPECT_EQ(level.player().walkSpeed, 1.25f) << "the reload waits 0.1 s";
    level.t.seconds(0.2);
    // Fetched anew because the reload replaces the player; first belongs to the old copy and must
    // not be used from here on.
    PlayerController& again = level.player();
    EXPECT_EQ(again.walkSpeed, 3.0f) << "a new copy of the level";
    EXPECT_EQ(again.health->Life, again.health->maxLife);
}

}  // namespace
