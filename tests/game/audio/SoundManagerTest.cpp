// The sound effects of the shipped player, and of a guard's two sources: the clip of each sound,
// the once-per-arming door sounds, the effects volume taken when a sound owner first runs, and
// the silence after the teleport.
#include <gtest/gtest.h>

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/Game.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using engine::AudioSource;

namespace {

struct Sounds : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    /// A level with the hub, the shipped player and a guard with an idle loop and a second source.
    void load() {
        nlohmann::json guard = {
            {"name", "Guard"},
            {"tag", "Enemy"},
            {"position", {6, 0}},
            {"components",
             {{{"type", "AudioSource"}},
              {{"type", "AudioSource"}},
              {{"type", "SoundManager"}, {"audioClips", {"guard_idle", "warning", "shot"}}, {"volumeDefault", 0.5}}}}};
        t.loadJson("Matrix Fase 2 - Corredor Principal",
                   {{"objects", {{{"name", "Game"}, {"template", "Game"}}, {{"name", "Player"}, {"template", "Player"}}, guard}}});
        t.frames(1);
    }
    Game& hub() { return *Game::find(*t); }
    SoundManager& sounds(const char* owner) {
        SoundManager* s = SoundManager::of(t->find(owner));
        EXPECT_NE(s, nullptr) << owner;
        return *s;
    }
    AudioSource& main(const char* owner) { return *sounds(owner).audioSource; }
    /// A press on the screen, seen by this frame's sounds.
    void tap() {
        t->input().queue({engine::InputEvent::Kind::PointerDown, {5, 5}});
        t->input().queue({engine::InputEvent::Kind::PointerUp, {5, 5}});
        t.frames(1);
    }
};

TEST_F(Sounds, EachSoundOfThePlayerPlaysItsClipFromTheStartOnTheMainSource) {
    load();
    SoundManager& s = sounds("Player");
    struct Case {
        void (SoundManager::*play)();
        const char* clip;
    };
    const Case cases[] = {{&SoundManager::playWalkingSound, "step_walk"}, {&SoundManager::playRunningSound, "step_run"},
                          {&SoundManager::playHackSound, "hack"},         {&SoundManager::playJumpSound, "jump"},
                          {&SoundManager::playHitSound, "hit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        t.frames(3);
        (s.*c.play)();
        EXPECT_EQ(main("Player").clip(), c.clip);
        EXPECT_TRUE(main("Player").isPlaying());
        EXPECT_FLOAT_EQ(main("Player").time(), 0);  // cut and started again, not overlapped
    }
}

TEST_F(Sounds, ThePlayersAnimationsSoundItsStepsAndItsHack) {
    load();
    auto* anim = t->find("Player")->getComponent<engine::Animator>();
    // The animation alone: the controller would set its flags from the player's own state.
    t->find("Player")->getComponent<PlayerController>()->setEnabled(false);
    struct Case {
        const char* flag;
        const char* clip;
    };
    for (const Case& c : {Case{"Walking", "step_walk"}, Case{"Running", "step_run"}}) {
        SCOPED_TRACE(c.clip);
        main("Player").stop();
        anim->setBool(c.flag, true);
        t.seconds(0.5);
        EXPECT_EQ(main("Player").clip(), c.clip);
        EXPECT_TRUE(main("Player").isPlaying());
        anim->setBool(c.flag, false);
        t.frames(2);
    }
    // Sneaking makes no sound.
    main("Player").stop();
    anim->setBool("Stealth", true);
    t.seconds(1);
    EXPECT_FALSE(main("Player").isPlaying());
    anim->setBool("Stealth", false);
    anim->setTrigger("HackAttack");
    t.seconds(0.6);
    EXPECT_EQ(main("Player").clip(), "hack");
}

TEST_F(Sounds, ADoorSoundPlaysOncePerArmingAndATapArmsIt) {
    load();
    SoundManager& s = sounds("Player");
    AudioSource& source = main("Player");
    struct Gate {
        const char* what;
        void (SoundManager::*play)();
        const char* clip;
    };
    for (const Gate& g : {Gate{"door", &SoundManager::playDoorSound, "door"},
                          Gate{"terminal", &SoundManager::playTerminalSound, "terminal"},
                          Gate{"elevator", &SoundManager::playElevatorSound, "elevator"}}) {
        SCOPED_TRACE(g.what);
        source.stop();
        s.canPlay = false;
        (s.*g.play)();  // no tap, not armed: nothing
        EXPECT_FALSE(source.isPlaying());

        tap();  // a tap in the frame of the call arms it
        (s.*g.play)();
        EXPECT_EQ(source.clip(), g.clip);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_FALSE(s.canPlay);

        t.frames(6);  // the same contact on: no second sound
        float time = source.time();
        (s.*g.play)();
        EXPECT_GT(source.time(), 0.09f);
        EXPECT_FLOAT_EQ(source.time(), time);

        s.canPlay = true;  // the contact ended (or a tap during it): it plays again
        (s.*g.play)();
        EXPECT_FLOAT_EQ(source.time(), 0);
        EXPECT_FALSE(s.canPlay);
    }
}

TEST_F(Sounds, TheLockedDoorSoundNeedsItsArmingATapAloneIsNotEnough) {
    load();
    SoundManager& s = sounds("Player");
    s.canPlay = false;
    tap();
    s.playLockedDoorSound();
    EXPECT_FALSE(main("Player").isPlaying());
    EXPECT_EQ(t->log().count("RODOU O SOM DA PORTA FECHADA"), 0);

    s.canPlay = true;
    s.playLockedDoorSound();
    s.playLockedDoorSound();
    EXPECT_EQ(main("Player").clip(), "locked_door");
    EXPECT_EQ(t->log().count("RODOU O SOM DA PORTA FECHADA"), 1);
}

TEST_F(Sounds, AGuardsIdleLoopStartsWithItAndItsWarningsLeaveTheLoopRunning) {
    load();
    SoundManager& g = sounds("Guard");
    AudioSource& idle = *g.audioSource;
    ASSERT_NE(g.audioSource2.get(), nullptr);
    AudioSource& second = *g.audioSource2;
    EXPECT_NE(&idle, &second);
    EXPECT_EQ(idle.clip(), "guard_idle");
    EXPECT_TRUE(idle.loop());
    t.seconds(3);  // longer than the clip: it loops
    EXPECT_TRUE(idle.isPlaying());

    g.playEnemyAlertSound();
    EXPECT_EQ(second.clip(), "warning");
    EXPECT_TRUE(second.isPlaying());
    g.playEnemyAttackSound();
    EXPECT_EQ(second.clip(), "shot");
    EXPECT_TRUE(idle.isPlaying());
    EXPECT_EQ(idle.clip(), "guard_idle");
}

TEST_F(Sounds, TheEffectsVolumeReachesSoundsOfObjectsMadeAfterwardsOnly) {
    t.loadJson("Menu", {{"objects", {{{"name", "Game"}, {"template", "Game"}}}}});
    Game::find(*t)->EffectsVolume = 0.5f;
    load();
    EXPECT_FLOAT_EQ(main("Player").volume(), 0.8f * 0.5f);  // the template's own loudness x the setting
    EXPECT_FLOAT_EQ(main("Guard").volume(), 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(sounds("Guard").audioSource2->volume(), 0.5f * 0.5f);

    hub().EffectsVolume = 1;  // the slider moved during play
    t.frames(10);
    sounds("Player").playHitSound();
    EXPECT_FLOAT_EQ(main("Player").volume(), 0.4f);
    load();  // the next scene's objects hear it
    EXPECT_FLOAT_EQ(main("Player").volume(), 0.8f);
}

TEST_F(Sounds, AfterTheTeleportThePlayerIsSilentUntilTheNextScene) {
    load();
    engine::Component* runner = t->find("Player")->findComponent("ForeverRunController");
    std::string error;
    ASSERT_TRUE(engine::callOperation(*runner, "StopVolumeAfterTeleport", {}, error)) << error;
    sounds("Player").playHitSound();
    EXPECT_FLOAT_EQ(main("Player").volume(), 0);
    sounds("Player").playJumpSound();
    EXPECT_FLOAT_EQ(main("Player").volume(), 0);
    load();
    EXPECT_GT(main("Player").volume(), 0);
}

TEST_F(Sounds, AnIndexBeyondTheListIsReportedOnceNamingTheOwner) {
    load();
    SoundManager& g = sounds("Guard");
    g.playBossHit();  // index 0 on a guard: its idle clip, which is fine
    g.audioClips.resize(1);
    g.playEnemyAlertSound();
    g.playEnemyAlertSound();
    EXPECT_EQ(t->log().count("SoundManager on \"Guard\": no clip 1 in audioClips (it has 1)"), 1);
}

}  // namespace
