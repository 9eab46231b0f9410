// Sounds the shipped scenes make outside the player's and the guards' lists: the interface's
// clicks in the menu, the credits and the pause window, Vovodevoru's steps, the room's clips and
// the teleport device, the boss's strike; each at the effects volume the owner found when it
// first ran.
#include <gtest/gtest.h>

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "game/core/Game.hpp"
#include "game/room/PlayerAnimation.hpp"
#include "support/TestSupport.hpp"

using engine::AudioSource;

namespace {

struct SceneSounds : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    /// Loads a shipped scene with the effects set at half by the stored settings.
    void load(const char* scene) {
        t->settings().setFloat("StorageEffectsVolume", 0.5f);
        ASSERT_TRUE(t->loadSceneNow(scene)) << scene;
        t.frames(2);
    }
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = t->findAny(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    AudioSource& source(const std::string& path) { return *object(path).getComponent<AudioSource>(); }
    void click(const std::string& path) { object(path).getComponent<engine::Button>()->click(); }
};

TEST_F(SceneSounds, TheMenusButtonsAndSlidersClickAtTheEffectsVolume) {
    load("Menu");
    object("MenuCanvas/MainMenu").setActive(true);
    t.frames(1);
    AudioSource& ui = source("UISounds");
    EXPECT_FLOAT_EQ(ui.volume(), 0.5f);
    EXPECT_FALSE(ui.isPlaying());

    // Into the settings and back out: each press heard, the panels changing underneath.
    for (const char* button : {"MenuCanvas/MainMenu/PanelMenuStart/Settings", "MenuCanvas/MainMenu/PanelConfig/Back"}) {
        SCOPED_TRACE(button);
        t.seconds(0.2);  // the last click is over
        ASSERT_FALSE(ui.isPlaying());
        click(button);
        EXPECT_TRUE(ui.isPlaying());
        t.frames(1);
        EXPECT_TRUE(ui.isPlaying()) << "the click goes on after its panel closed";
    }

    // A slider ticks on each change, starting its tick again rather than piling ticks up.
    click("MenuCanvas/MainMenu/PanelMenuStart/Settings");
    t.frames(1);
    auto* slider = object("MenuCanvas/MainMenu/PanelConfig/Effects").getComponent<engine::Slider>();
    AudioSource& tick = source("MenuCanvas/MainMenu/PanelConfig/Effects");
    EXPECT_EQ(tick.clip(), "click_slider");
    EXPECT_FLOAT_EQ(tick.volume(), 0.5f);
    slider->setValue(0.3f);
    EXPECT_TRUE(tick.isPlaying());
    EXPECT_FLOAT_EQ(game::Game::find(*t)->EffectsVolume, 0.3f);
    slider->setValueWithoutNotify(0.9f);  // the settings' own load makes no sound
    t.seconds(0.1);
    EXPECT_FALSE(tick.isPlaying());
}

TEST_F(SceneSounds, ThePauseWindowAndTheCreditsClickToo) {
    load("Tutorial");
    AudioSource& pause = source("PauseCanvas");
    EXPECT_FLOAT_EQ(pause.volume(), 0.5f);
    t->input().queue({engine::InputEvent::Kind::KeyDown, {}, engine::Key::Escape});
    t.frames(1);
    ASSERT_TRUE(object("PauseCanvas/PausePanel").activeSelf());
    click("PauseCanvas/PausePanel/Resume");
    EXPECT_FALSE(object("PauseCanvas/PausePanel").activeSelf());
    EXPECT_TRUE(pause.isPlaying()) << "the click outlives the window it closed";

    load("Creditos");
    click("CreditsCanvas/Back");
    EXPECT_TRUE(source("UISounds").isPlaying());
}

TEST_F(SceneSounds, TheRoomsStepsClipsAndTeleportFollowTheEffectsVolume) {
    load("Quarto de Vovodevoru");
    AudioSource& room = source("AudioManager");
    AudioSource& steps = source("Vovodevoru");
    EXPECT_FLOAT_EQ(room.volume(), 0.5f);  // the alarm, the chip, Vizav's voice...
    EXPECT_FLOAT_EQ(steps.volume(), 0.5f);

    // Lying in bed he makes no step; walking, his feet are heard twice a cycle.
    t.seconds(0.7);
    EXPECT_FALSE(steps.isPlaying());
    object("Vovodevoru").getComponent<game::PlayerAnimation>()->setEnabled(false);  // the walk alone
    auto* anim = object("Vovodevoru").getComponent<engine::Animator>();
    anim->setInteger("state", 1);  // up...
    t.seconds(1);
    anim->setInteger("state", 8);  // ...and away
    t.frames(1);
    ASSERT_EQ(anim->currentState(), "Walk");
    int heard = 0;
    bool was = false;
    for (int i = 0; i < 36; ++i) {  // one cycle of six frames at ten a second
        t.frames(1);
        bool now = steps.isPlaying();
        heard += now && !was;
        was = now;
    }
    EXPECT_EQ(heard, 2);

    // The device that takes him into the virtual world hums as it opens.
    engine::GameObject& device = object("Interactable/Teleport/Aberto");
    ASSERT_FALSE(device.activeSelf());
    device.setActive(true);
    t.frames(1);
    EXPECT_EQ(source("Interactable/Teleport/Aberto").clip(), "teleport");
    EXPECT_TRUE(source("Interactable/Teleport/Aberto").isPlaying());
    EXPECT_FLOAT_EQ(source("Interactable/Teleport/Aberto").volume(), 0.5f);
}

TEST_F(SceneSounds, TheBosssStrikeIsHeard) {
    load("Matrix Fase 3");
    engine::GameObject& boss = object("Run/Actors/Boss");
    boss.setActive(true);
    t.frames(1);
    AudioSource& sound = source("Run/Actors/Boss");
    EXPECT_FALSE(sound.isPlaying());
    boss.getComponent<engine::Animator>()->setTrigger("Attack");
    t.seconds(0.4);
    EXPECT_EQ(sound.clip(), "boss_hit");
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_FLOAT_EQ(sound.volume(), 0.5f);
}

TEST_F(SceneSounds, ShotsBlastsAndTheJigsawsPiecesAreAtTheEffectsVolume) {
    load("Matrix Fase 2 - Corredor Principal");
    for (const char* kind : {"SentinelShot", "SniperShot", "GuardExplosion"}) {
        SCOPED_TRACE(kind);
        engine::GameObject* copy = t->instantiate(kind, {0, 0, 0});
        ASSERT_NE(copy, nullptr);
        t.frames(1);
        EXPECT_FLOAT_EQ(copy->getComponent<AudioSource>()->volume(), 0.5f);
    }
    // A jigsaw's piece clicks into its place.
    object("Minigame 2").setActive(true);
    t.frames(1);
    EXPECT_FLOAT_EQ(source("Minigame 2/Piece 1").volume(), 0.5f);
}

}  // namespace
