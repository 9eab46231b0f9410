// The player switches away from the game (another window, the phone's home button, minimising):
// where the pause window may open the game pauses with it, and the scenes that save at their
// start save. Played on the shipped scenes, with the window's events sent by the headless backend.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/backend/headless/HeadlessBackend.hpp"
#include "game/core/Game.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/scenes/PauseButtonHandler.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "support/TestSupport.hpp"

namespace {

using Window = engine::HeadlessBackend::WindowEvent;
namespace fs = std::filesystem;

struct Played {
    testing_support::TestEngine t{GAME_CONTENT_DIR, "pt"};

    explicit Played(const char* scene) {
        EXPECT_TRUE(t->loadSceneNow(scene));
        t.seconds(1);
        // Whatever the scene's start wrote is gone: a save from here on is the focus loss's.
        fs::remove(game::SaveSystem::savePath(*t));
    }
    game::Game& hub() { return *game::Game::find(*t); }
    bool pauseWindowShown() {
        engine::GameObject* panel = t->findAny("PauseCanvas/PausePanel");
        return panel && panel->activeInHierarchy();
    }
    /// Plays frames for a while (a save may be written off the frame) and tells whether the save
    /// file appeared.
    bool saved() {
        for (int i = 0; i < 40; ++i) {
            if (fs::exists(game::SaveSystem::savePath(*t))) return true;
            t.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return fs::exists(game::SaveSystem::savePath(*t));
    }
};

TEST(FocusLoss, PausesWherePausingIsAllowedAndSavesWhereTheSceneSavesAtItsStart) {
    struct Case {
        const char* scene;
        Window event;
        bool pauses, saves;
    };
    const Case cases[] = {
        {"Tutorial", Window::FocusLost, true, true},
        {"Tutorial", Window::Hidden, true, true},  // minimised: off the screen and out of focus
        {"Creditos", Window::FocusLost, true, false},
        {"Menu", Window::FocusLost, false, false},
        {"Intro Novo Jogo", Window::FocusLost, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.event == Window::Hidden ? ", minimised" : ", focus lost"));
        Played p(c.scene);
        ASSERT_FALSE(p.hub().GameIsPaused);
        p.t.backend.queueWindowEvent(c.event);
        p.t.frames(1);
        EXPECT_EQ(p.hub().GameIsPaused, c.pauses);
        EXPECT_EQ(p.t->time().timeScale(), c.pauses ? 0.0f : 1.0f);
        EXPECT_EQ(p.pauseWindowShown(), c.pauses);
        EXPECT_EQ(p.saved(), c.saves);
    }
}

TEST(FocusLoss, ComingBackLeavesThePauseWindowToItsButton) {
    Played p("Tutorial");
    p.t.backend.queueWindowEvent(Window::FocusLost);
    p.t.frames(1);
    p.t.backend.queueWindowEvent(Window::FocusGained);
    p.t.frames(5);
    EXPECT_TRUE(p.hub().GameIsPaused);
    EXPECT_TRUE(p.pauseWindowShown());
    p.t->find("PauseCanvas/PausePanel/Resume")->getComponent<game::PauseButtonHandler>()->returnToGame();
    p.t.frames(1);
    EXPECT_FALSE(p.hub().GameIsPaused);
    EXPECT_EQ(p.t->time().timeScale(), 1.0f);
}

TEST(FocusLoss, DuringAMoveInsideTheSceneNoPauseWindowOpensButTheGameSaves) {
    Played p("Tutorial");
    auto* scene = p.t->find("SceneManagement")->getComponent<game::SceneManagementController>();
    p.hub().setTransition(*p.t->find("Level/Passagem A"));
    p.t.frames(1);
    ASSERT_TRUE(scene->isInTransition);
    fs::remove(game::SaveSystem::savePath(*p.t));
    p.t.backend.queueWindowEvent(Window::FocusLost);
    p.t.frames(1);
    EXPECT_FALSE(p.hub().GameIsPaused);
    EXPECT_FALSE(p.pauseWindowShown());
    EXPECT_TRUE(p.saved());
}

}  // namespace
