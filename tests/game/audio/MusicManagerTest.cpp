// The music director of the shipped content: one director across scene loads, the track each
// scene calls for, the finale's two cross-fades, and the music volume from the settings slider.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UiService.hpp"
#include "game/audio/MusicManager.hpp"
#include "game/core/Game.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using engine::AudioSource;

namespace {

struct Music : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    /// A scene of that name with the hub and a director, as every shipped scene has.
    void load(const std::string& scene) {
        t.loadJson(scene, {{"objects", {{{"name", "Game"}, {"template", "Game"}},
                                        {{"name", "MusicManager"}, {"template", "MusicManager"}}}}});
    }
    MusicManager& director() {
        MusicManager* m = MusicManager::find(*t);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    Game& hub() { return *Game::find(*t); }
    std::vector<AudioSource*> tracks() {
        MusicManager& m = director();
        return {m.Music_Menu.get(), m.Music_Intro.get(), m.Music_Tutorial.get(), m.Music_Vovodevoru_Room.get(),
                m.Music_Matrix.get(), m.Music_Matrix_Elevator.get(), m.Music_Matrix_SecondPart.get(),
                m.Music_ForeverRun_Escape.get(), m.Music_Credits.get()};
    }
    /// The clips of the tracks that play now.
    std::vector<std::string> playing() {
        std::vector<std::string> out;
        for (AudioSource* s : tracks())
            if (s && s->isPlaying()) out.push_back(s->clip());
        return out;
    }
    using Clips = std::vector<std::string>;
};

TEST_F(Music, EachSceneOfTheTablePlaysItsTrackAloneAndOneDirectorLivesThroughEveryLoad) {
    struct Row {
        const char* scene;
        const char* clip;
    };
    const Row rows[] = {
        {"Menu", "music_menu"},
        {"Intro Novo Jogo", "music_intro"},
        {"Quarto de Vovodevoru", "music_room"},
        {"Tutorial", "music_tutorial"},
        {"Matrix Fase 2 - Corredor Principal", "music_matrix"},
        {"Matrix Fase 2 - Sala do Elevador", "music_elevator"},
        {"Matrix Fase 2 - Sala P3", "music_matrix"},
        {"Matrix Fase 2.1 - Corredor Sala Servidor", "music_second_part"},
        {"Matrix Fase 2.1 - Sala de Máquinas", "music_second_part"},
        {"Matrix Fase 3", "music_second_part"},
        {"Menu", "music_menu"},
    };
    load("Menu");
    MusicManager* first = &director();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        load(r.scene);
        t.frames(2);
        EXPECT_EQ(playing(), Clips{r.clip});
        EXPECT_EQ(t->findAll<MusicManager>().size(), 1u);
        EXPECT_EQ(&director(), first);
        EXPECT_TRUE(first->createdMusicManager());
    }
}

TEST_F(Music, ASceneWhoseTrackPlaysAlreadyLeavesItRunningAndScenesWithoutARowChangeNothing) {
    load("Matrix Fase 2 - Corredor Principal");
    t.seconds(1);
    AudioSource* matrix = director().Music_Matrix.get();
    float before = matrix->time();
    EXPECT_GT(before, 0.9f);
    for (const char* scene : {"Matrix Fase 2 - Sala P3", "Creditos", "Intro Game", "Matrix Fase 2 - Corredor Principal"}) {
        SCOPED_TRACE(scene);
        load(scene);
        t.seconds(0.5);
        EXPECT_EQ(playing(), Clips{"music_matrix"});
        // Not started again: its time went on.
        EXPECT_GT(matrix->time(), before + 0.45f);
        before = matrix->time();
    }
}

TEST_F(Music, TheEscapeStartsSilentReachesFullVolumeInTwoSecondsAndTheSecondPartIsReadyAgain) {
    load("Matrix Fase 3");
    t.frames(2);
    MusicManager& m = director();
    m.Volume_Music_MatrixSecondPart = 0.6f;  // whatever the content gives it
    m.setSmoothOnEscapePhase(true);
    t.frames(1);
    EXPECT_TRUE(m.Music_ForeverRun_Escape->isPlaying());
    EXPECT_TRUE(m.startSmooth);
    EXPECT_FLOAT_EQ(m.Music_ForeverRun_Escape->volume(), 0);  // silent from its first sound
    EXPECT_NEAR(m.Volume_Music_ForeverRunEscape, 0.5f / 60, 1e-6);

    t.seconds(1.2);  // the second part is gone first: it started from 0.6
    EXPECT_FALSE(m.Music_Matrix_SecondPart->isPlaying());
    EXPECT_EQ(m.Volume_Music_MatrixSecondPart, 0);
    EXPECT_TRUE(m.matrixToEscape);

    t.seconds(0.8);  // two seconds in all; steps of a float land on 1 within one more frame
    t.frames(1);
    EXPECT_FLOAT_EQ(m.Volume_Music_ForeverRunEscape, 1);
    EXPECT_FLOAT_EQ(m.Music_ForeverRun_Escape->volume(), hub().MusicVolume);
    EXPECT_FALSE(m.matrixToEscape);
    EXPECT_FALSE(m.startSmooth);
    EXPECT_FLOAT_EQ(m.Volume_Music_MatrixSecondPart, 1);
    // The finale's row leaves the escape alone.
    t.seconds(1);
    EXPECT_EQ(playing(), Clips{"music_escape"});
}

TEST_F(Music, TheCreditsTakeOverFromTheEscapeAndPlayUntilTheMenuStartsItsOwn) {
    load("Matrix Fase 3");
    t.frames(2);
    MusicManager& m = director();
    m.matrixToEscape = true;  // as the runner's "MusicStart" contact sets it
    t.seconds(2.1);
    m.escapeToCredits = true;  // as the ending sets it
    t.frames(1);
    EXPECT_EQ(playing(), (Clips{"music_escape", "music_credits"}));
    EXPECT_FLOAT_EQ(m.Music_Credits->volume(), 0);
    t.seconds(2.1);
    EXPECT_EQ(playing(), Clips{"music_credits"});
    EXPECT_FALSE(m.escapeToCredits);
    EXPECT_FLOAT_EQ(m.Volume_Music_ForeverRunEscape, 1);
    EXPECT_FLOAT_EQ(m.Volume_Music_Credits, 1);

    load("Creditos");
    t.seconds(0.5);
    EXPECT_EQ(playing(), Clips{"music_credits"});
    load("Menu");
    t.frames(1);
    EXPECT_EQ(playing(), Clips{"music_menu"});
}

TEST_F(Music, AFinaleStartedAgainBeginsOnTheSecondPartsTrack) {
    // The shipped finale scene: its scene controller stops the escape (and a menu track) as it
    // starts, and the table then starts the second part again.
    ASSERT_TRUE(t->loadSceneNow("Matrix Fase 3"));
    ASSERT_NE(t->instantiate("MusicManager", {0, 0, 0}), nullptr);
    t.frames(2);
    director().matrixToEscape = true;
    t.seconds(2.5);
    ASSERT_EQ(playing(), Clips{"music_escape"});
    ASSERT_TRUE(t->loadSceneNow("Matrix Fase 3"));
    t.frames(2);
    EXPECT_EQ(playing(), Clips{"music_second_part"});
    EXPECT_FALSE(director().Music_ForeverRun_Escape->isPlaying());
}

TEST_F(Music, TheMusicSliderReachesThePlayingTracksInTheSameFrameAlsoDuringACrossFade) {
    // The shipped menu, with its settings panel open.
    ASSERT_TRUE(t->loadSceneNow("Menu"));
    ASSERT_NE(t->instantiate("MusicManager", {0, 0, 0}), nullptr);
    t.frames(2);
    t->findAny("MenuCanvas/MainMenu")->setActive(true);
    t->findAny("MenuCanvas/MainMenu/PanelMenuStart")->setActive(false);
    t->findAny("MenuCanvas/MainMenu/PanelConfig")->setActive(true);
    t.frames(1);
    MusicManager& m = director();
    auto* slider = t->find("MenuCanvas/MainMenu/PanelConfig/Music")->getComponent<engine::Slider>();
    ASSERT_NE(slider, nullptr);

    // A tap at a quarter of the slider's length; the frame of the tap hears the new volume.
    auto tapAt = [&](float fraction) {
        engine::Rect r = slider->screenRect();
        engine::Vec2 at{r.min.x + (r.max.x - r.min.x) * fraction, (r.min.y + r.max.y) / 2};
        t->input().queue({engine::InputEvent::Kind::PointerDown, at});
        t->input().queue({engine::InputEvent::Kind::PointerUp, at});
        t.frames(1);
    };
    tapAt(0.25f);
    EXPECT_NEAR(hub().MusicVolume, 0.25f, 0.03f);
    EXPECT_FLOAT_EQ(m.Music_Menu->volume(), m.Volume_Music_Menu * hub().MusicVolume);

    // In the middle of a cross-fade (the director runs it in any scene).
    m.matrixToEscape = true;
    t.seconds(1);
    float own = m.Volume_Music_ForeverRunEscape;  // the volumes step comes before this frame's fade step
    tapAt(0.75f);
    EXPECT_NEAR(hub().MusicVolume, 0.75f, 0.03f);
    EXPECT_FLOAT_EQ(m.Music_ForeverRun_Escape->volume(), own * hub().MusicVolume);
    EXPECT_TRUE(m.matrixToEscape);
}

}  // namespace
