// The game's shell played on the shipped content: splash, loader, menu panels, new game,
// continue, credits, pause.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/core/TypeRegistry.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "engine/storage/Platform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Game.hpp"
#include "game/core/GameData.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/scenes/IntroGame.hpp"
#include "game/scenes/PauseButtonHandler.hpp"
#include "game/scenes/PauseHandler.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using testing_support::TestEngine;
using Panel = SceneManagementController::WhatPanel;

namespace {

// Plays the start, menu, continue and pause flow on the real content, with a new engine for each
// test, since Google Test builds the fixture anew. A test loads a scene, acts through queued input
// or by calling the scene controller directly, runs frames or seconds so that fades and scene
// changes can happen, and then reads the outcome. The outcome shows in the active scene, the hub's
// fields, the settings, the save file and the log, whose Portuguese messages are matched
// literally. Tests about a restart build their own engines over one shared scratch folder.
struct Shell : ::testing::Test {
    std::unique_ptr<TestEngine> t = std::make_unique<TestEngine>(GAME_CONTENT_DIR, "pt");

    // Searches the scene that is active at the time of the call, so tests call it again after a
    // scene change instead of keeping the reference.
    SceneManagementController& smc() {
        auto* o = (*t)->findAny("SceneManagement");
        EXPECT_NE(o, nullptr);
        return *o->getComponent<SceneManagementController>();
    }
    Game& hub() { return *Game::find(**t); }
    // Returns void because ASSERT_TRUE needs that; a failed load leaves only this helper, and the
    // calling test goes on.
    void menu() {
        ASSERT_TRUE((*t)->loadSceneNow("Menu"));
        t->frames(1);
    }
    // Press and release go in separate frames, so two calls in a row count as two presses. A call
    // therefore also advances the game by two frames.
    void back() {
        (*t)->input().queue({engine::InputEvent::Kind::KeyDown, {}, engine::Key::Escape});
        t->frames(1);
        (*t)->input().queue({engine::InputEvent::Kind::KeyUp, {}, engine::Key::Escape});
        t->frames(1);
    }
    // Asks for the whole parent chain: a panel that is active under an inactive MainMenu is not
    // visible, which is why the panel test activates MainMenu first. A path that does not exist
    // also gives false, so check the spelling when expecting false.
    bool visible(const char* path) {
        auto* o = (*t)->findAny(path);
        return o && o->activeInHierarchy();
    }
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before a
    // following LoadGame reads it. Binary mode keeps them as given, and an earlier save is cut off
    // first.
    void writeSave(const std::string& bytes) {
        std::ofstream(SaveSystem::savePath(**t), std::ios::binary) << bytes;
    }
};

TEST_F(Shell, SplashLoaderMenu) {
    ASSERT_TRUE((*t)->loadSceneNow("Splash"));
    t->frames(2);
    (*t)->input().queue({engine::InputEvent::Kind::PointerDown, {640, 360}});
    t->frames(1);
    // The loader scene is there one frame after the press; the second that follows covers its stay
    // before the menu.
    EXPECT_EQ((*t)->activeSceneName(), "Intro Game");
    t->seconds(1);
    EXPECT_EQ((*t)->activeSceneName(), "Menu");
}

TEST_F(Shell, LoaderPercentText) {
    EXPECT_EQ(IntroGame::percentText(0.45f / 0.9f, false), "50%");
    EXPECT_EQ(IntroGame::percentText(1.0f, true), "100%");
    // 0.123456 is 12.3456 percent: rounded to two decimals and written with a comma. The whole
    // value above shows no decimals with the same flag.
    EXPECT_EQ(IntroGame::percentText(0.123456f, true), "12,35%");
    ASSERT_TRUE((*t)->loadSceneNow("Intro Game"));
    auto* loader = (*t)->findAny("Loader")->getComponent<IntroGame>();
    // Progress is measured against 0.9: 0.45 / 0.9 is 0.5, and 0.9 already fills the slider. The
    // later 1.0 would come to about 1.11, hence the check on the upper bound.
    loader->showProgress(0.45f);
    EXPECT_EQ(loader->text->text(), "50%");
    EXPECT_FLOAT_EQ(loader->slider->value(), 0.5f);
    loader->showProgress(0.9f);
    EXPECT_FLOAT_EQ(loader->slider->value(), 1.0f);
    loader->showProgress(1.0f);
    EXPECT_FLOAT_EQ(loader->slider->value(), 1.0f);  // never above 1
}

TEST_F(Shell, TwoNewGamePressesDuringTheFadeStartOneIntroAndSaveAFreshGame) {
    menu();
    // A level other than the fresh one, so that Level_0 in the file further down proves the reset
    // came before the save.
    hub().hackLVL = HackLevel::Level_2;
    smc().StartNewGame();
    // Lands the second press inside the fade, which is over by 2.1 s after the first.
    t->seconds(1);
    smc().StartNewGame();
    // Both presses reach the log, but only the first one saves.
    EXPECT_EQ((*t)->log().count("Start new game"), 2);
    EXPECT_EQ((*t)->log().count("Savou o jogo"), 1);
    std::string bytes, error;
    (*t)->fileWriter().flush();
    // Saves are written in the background, so the file is read only after the flush.
    ASSERT_TRUE(engine::readFile(SaveSystem::savePath(**t), bytes));
    auto d = GameData::fromStream(bytes, error);
    ASSERT_TRUE(d) << error;
    // The save is made while the menu is still the current area, not the intro that follows.
    EXPECT_EQ(d->EnumGameScenes, "Menu");
    EXPECT_EQ(d->hackLVL, "Level_0");
    // Now 2.1 s after the first press but only 1.1 s after the second: the intro opens on the
    // first press's schedule.
    t->seconds(1.1);
    EXPECT_EQ((*t)->activeSceneName(), "Intro Novo Jogo");
    EXPECT_EQ((*t)->log().count("scene loaded: Intro Novo Jogo"), 1);
    // Long enough for a fade begun by the second press to have ended too; a second load would
    // raise the count to 2.
    t->seconds(3);
    EXPECT_EQ((*t)->log().count("scene loaded: Intro Novo Jogo"), 1);
}

TEST_F(Shell, ContinueOpensTheSavedAreaAndRestoresEveryField) {
    std::string bytes;
    ASSERT_TRUE(engine::readFile(testing_support::fixture("save/sala-p3.file"), bytes));
    menu();
    writeSave(bytes);
    smc().LoadGame();
    t->frames(1);
    EXPECT_EQ((*t)->activeSceneName(), "Matrix Fase 2 - Sala P3");
    Game& g = hub();
    EXPECT_EQ(g.gameScenes, Game::GameScenes::SalaP3);
    EXPECT_FLOAT_EQ(g.RespawnPosition.x, 118.25f);
    EXPECT_FLOAT_EQ(g.RespawnPosition.y, -3.5f);
    EXPECT_EQ(g.ConfinerInUse, "Confiner 1");
    // The two levels differ in the fixture, so swapping them on load would be noticed.
    EXPECT_EQ(g.hackLVL, HackLevel::Level_2);
    EXPECT_EQ(g.securityLVL, SecurityLevel::Level_1);
    EXPECT_TRUE(g.InitialdialogueWasExecuted);
    // Fields that are false in the save are checked beside the true ones, so a load that simply
    // set them would fail.
    EXPECT_FALSE(g.InitialPhase02dialogueWasExecuted);
    EXPECT_TRUE(g.minigame1WasCompleted);
    EXPECT_FALSE(g.minigame2WasCompleted);
    EXPECT_TRUE(g.scenarioData->tutorialDoor);
    EXPECT_TRUE(g.scenarioData->P3_Lab);
    EXPECT_FALSE(g.scenarioData->Elevator1 || g.scenarioData->PuzzleDoor || g.scenarioData->DoorToPhase03);
    // The scene start saves again, in the restored area.
    EXPECT_EQ((*t)->log().count("Savou o jogo"), 1);
}

TEST_F(Shell, ContinueWithTheFreshGameVectorOrABadFileStaysInTheMenu) {
    std::string fresh;
    ASSERT_TRUE(engine::readFile(testing_support::fixture("save/new-game.file"), fresh));
    // The truncated case is the first 100 bytes of the valid save, the garbage one 300 bytes of
    // 0x42. Both must end just like the fresh save: in the menu, with the hub's area set to Menu.
    const std::pair<const char*, std::string> cases[] = {
        {"fresh game", fresh}, {"truncated", fresh.substr(0, 100)}, {"garbage", std::string(300, '\x42')},
    };
    for (auto& [what, bytes] : cases) {
        menu();
        writeSave(bytes);
        smc().LoadGame();
        t->frames(2);
        EXPECT_EQ((*t)->activeSceneName(), "Menu") << what;
        EXPECT_EQ(hub().gameScenes, Game::GameScenes::Menu) << what;
        EXPECT_TRUE((*t)->log().contains("PAssou no Switch Case do Menu")) << what;
    }
    std::error_code ec;
    // The loop leaves its garbage file behind; without removing it the next LoadGame would take
    // the bad file path, not the missing file one. The error_code overload keeps a failed removal
    // from throwing.
    std::filesystem::remove(SaveSystem::savePath(**t), ec);
    menu();
    smc().LoadGame();
    t->frames(2);
    EXPECT_EQ((*t)->activeSceneName(), "Menu");
    EXPECT_TRUE((*t)->log().contains("Save file not found in"));
}

// The ways out of the settings differ in what they store: the return button the volumes, the back
// key the volumes and the language. From the language panel, the return button stores nothing and
// the settings button stores the language. The log is cleared between steps because contains would
// otherwise find a message from an earlier one.
TEST_F(Shell, PanelTableWithButtonsAndTheBackKey) {
    menu();
    const char* start = "MenuCanvas/MainMenu/PanelMenuStart";
    const char* config = "MenuCanvas/MainMenu/PanelConfig";
    const char* language = "MenuCanvas/MainMenu/LanguageConfig";
    const char* credits = "MenuCanvas/MainMenu/PanelCredits";
    (*t)->findAny("MenuCanvas/MainMenu")->setActive(true);
    // Kept for the whole test, which never leaves the menu scene.
    SceneManagementController& s = smc();

    s.startCredits();
    EXPECT_EQ(s.currentPanel, Panel::Credits);
    EXPECT_TRUE(visible(credits));
    back();
    EXPECT_EQ(s.currentPanel, Panel::Menu);
    EXPECT_TRUE(visible(start));
    EXPECT_FALSE(visible(credits));

    s.startConfig();
    // The language panel opens only from the settings; the same call from the main selection near
    // the end changes nothing.
    s.startLanguageConfig();
    EXPECT_EQ(s.currentPanel, Panel::LanguageConfig);
    EXPECT_TRUE(visible(language));
    back();  // nothing on the language panel
    EXPECT_EQ(s.currentPanel, Panel::LanguageConfig);
    EXPECT_FALSE((*t)->quitRequested());

    (*t)->log().clear();
    s.returnByButtonOnMenu();  // language panel's return: settings, nothing stored
    EXPECT_EQ(s.currentPanel, Panel::Config);
    EXPECT_TRUE(visible(config));
    EXPECT_FALSE((*t)->log().contains("Savou a lingua do jogo"));
    s.startLanguageConfig();
    s.startConfig();  // the settings button stores the language
    EXPECT_TRUE((*t)->log().contains("Savou a lingua do jogo"));

    // Set on the hub alone, so finding 0.2 in the settings shows that leaving the panel stored it.
    hub().MusicVolume = 0.2f;
    (*t)->log().clear();
    s.returnByButtonOnMenu();  // settings' return: volumes, not the language
    EXPECT_EQ(s.currentPanel, Panel::Menu);
    EXPECT_FLOAT_EQ((*t)->settings().getFloat("StorageMusicVolume"), 0.2f);
    EXPECT_FALSE((*t)->log().contains("Savou a lingua do jogo"));

    s.startConfig();
    hub().EffectsVolume = 0.4f;
    back();  // settings' back: both
    EXPECT_EQ(s.currentPanel, Panel::Menu);
    EXPECT_FLOAT_EQ((*t)->settings().getFloat("StorageEffectsVolume"), 0.4f);
    EXPECT_TRUE((*t)->log().contains("Savou a lingua do jogo"));

    s.startLanguageConfig();  // not from the main selection
    EXPECT_EQ(s.currentPanel, Panel::Menu);
    back();  // back on the main selection quits
    EXPECT_TRUE((*t)->quitRequested());
}

TEST_F(Shell, PauseIsRefusedInTheMenuAndIntroAndWhilePausedAndReturnsToTheMenuRunning) {
    menu();
    back();
    EXPECT_FALSE(hub().GameIsPaused);

    ASSERT_TRUE((*t)->loadSceneNow("Intro Novo Jogo"));
    t->frames(1);
    back();
    EXPECT_FALSE(hub().GameIsPaused);
    // back() has already run two frames; the menu is open after this third one at the latest.
    t->frames(1);
    EXPECT_EQ((*t)->activeSceneName(), "Menu");  // back in the intro goes to the menu

    ASSERT_TRUE((*t)->loadSceneNow("Tutorial"));
    t->frames(1);
    back();
    EXPECT_TRUE(hub().GameIsPaused);
    EXPECT_EQ((*t)->time().timeScale(), 0);
    EXPECT_TRUE(visible("PauseCanvas/PausePanel"));
    back();  // back while paused does nothing
    EXPECT_TRUE(hub().GameIsPaused);
    EXPECT_TRUE(visible("PauseCanvas/PausePanel"));

    (*t)->findAny("PauseCanvas/PausePanel/Resume")->getComponent<PauseButtonHandler>()->returnToGame();
    EXPECT_FALSE(hub().GameIsPaused);
    EXPECT_EQ((*t)->time().timeScale(), 1);
    EXPECT_FALSE(visible("PauseCanvas/PausePanel"));

    // Pauses again, so that the way to the menu starts from a time scale of 0. Unless that is set
    // back to 1, the menu would run with its time stopped.
    back();
    (*t)->findAny("PauseCanvas/PausePanel/ToMenu")->getComponent<PauseButtonHandler>()->returnToMenu();
    t->frames(1);
    EXPECT_EQ((*t)->activeSceneName(), "Menu");
    EXPECT_EQ((*t)->time().timeScale(), 1);
    EXPECT_FALSE(hub().GameIsPaused);
}

TEST_F(Shell, CreditsAndBack) {
    menu();
    smc().StartCreditsScene();
    // Just over two seconds covers the fade and the scene change, here and on the way back.
    t->seconds(2.1);
    EXPECT_EQ((*t)->activeSceneName(), "Creditos");
    smc().returnToMenuFromCredits();
    t->seconds(2.1);
    EXPECT_EQ((*t)->activeSceneName(), "Menu");
}

TEST_F(Shell, NeitherTheStartScenesNorTheCreditsOverwriteTheSaveSoContinueOpensTheSavedArea) {
    std::string bytes;
    ASSERT_TRUE(engine::readFile(testing_support::fixture("save/sala-p3.file"), bytes));
    writeSave(bytes);
    ASSERT_TRUE((*t)->loadSceneNow("Splash"));
    t->frames(2);
    (*t)->input().queue({engine::InputEvent::Kind::PointerDown, {640, 360}});
    t->seconds(1);
    ASSERT_EQ((*t)->activeSceneName(), "Menu");
    smc().StartCreditsScene();
    t->seconds(2.1);
    ASSERT_EQ((*t)->activeSceneName(), "Creditos");
    smc().returnToMenuFromCredits();
    t->seconds(2.1);
    ASSERT_EQ((*t)->activeSceneName(), "Menu");
    // Counted before LoadGame, because the start of the restored area saves once itself.
    EXPECT_EQ((*t)->log().count("Savou o jogo"), 0);
    smc().LoadGame();
    t->frames(1);
    EXPECT_EQ((*t)->activeSceneName(), "Matrix Fase 2 - Sala P3");
}

TEST_F(Shell, LeavingTheSettingsPanelWritesTheSettingsFileOnce) {
    menu();
    (*t)->findAny("MenuCanvas/MainMenu")->setActive(true);
    auto& writer = (*t)->fileWriter();
    for (bool byBackKey : {true, false}) {
        smc().startConfig();
        // The second pass uses another volume than the first, so there is a changed value to store
        // both times.
        hub().MusicVolume = byBackKey ? 0.3f : 0.7f;
        // Finishes writes still pending from before, so the difference below counts only those
        // made by leaving the panel.
        writer.flush();
        std::size_t before = writer.stats().written + writer.stats().replaced;
        if (byBackKey) back();
        else smc().returnByButtonOnMenu();
        writer.flush();
        // The back key stores the language as well as the volumes, yet this must still add up to
        // one write.
        EXPECT_EQ(writer.stats().written + writer.stats().replaced - before, 1u) << byBackKey;
        EXPECT_EQ(smc().currentPanel, Panel::Menu);
    }
}

TEST_F(Shell, ClosingTheGameWithTheSettingsPanelOpenKeepsTheVolumesSet) {
    // Declared outside the block, so the folder outlives the first engine, which is destroyed
    // before the second one opens the same files.
    testing_support::ScratchDir dir;
    {
        TestEngine first(GAME_CONTENT_DIR, "pt", dir.path());
        ASSERT_TRUE(first->loadSceneNow("Menu"));
        first.frames(1);
        first->findAny("MenuCanvas/MainMenu")->setActive(true);
        first->findAny("SceneManagement")->getComponent<SceneManagementController>()->startConfig();
        first.frames(1);
        // The player drags the sliders, then closes the window.
        first->findAny("MenuCanvas/MainMenu/PanelConfig/Music")->getComponent<engine::Slider>()->setValue(0.15f);
        first->findAny("MenuCanvas/MainMenu/PanelConfig/Effects")->getComponent<engine::Slider>()->setValue(0.85f);
        // Gives the slider values a frame to reach the hub; the assert below stops the test if
        // they did not.
        first.frames(1);
        ASSERT_FLOAT_EQ(Game::find(*first)->MusicVolume, 0.15f);
        // Neither the return button nor the back key has been used, so nothing but closing the
        // game is left to store the volumes.
        first->quit();
    }
    TestEngine second(GAME_CONTENT_DIR, "pt", dir.path());
    ASSERT_TRUE(second->loadSceneNow("Menu"));
    EXPECT_FLOAT_EQ(Game::find(*second)->MusicVolume, 0.15f);
    EXPECT_FLOAT_EQ(Game::find(*second)->EffectsVolume, 0.85f);
}

TEST_F(Shell, ADataFolderThatCannotBeUsedOrFifosInPlaceOfItsFilesStillReachTheMenu) {
    testing_support::ScratchDir dir;
    auto loop = dir.path() / "loop";
    // The two links point at each other, so resolving a path through them fails with a loop error
    // and the folder can be neither read nor created. The first link may be made before its target
    // exists.
    std::filesystem::create_directory_symlink(dir.path() / "loop2", loop);
    std::filesystem::create_directory_symlink(loop, dir.path() / "loop2");
    auto fifos = dir.path() / "fifos";
    std::filesystem::create_directories(fifos);
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open of the
    // settings or the save would hang here instead of failing.
    ASSERT_EQ(::mkfifo((fifos / "settings.json").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((fifos / SaveSystem::kFileName).c_str(), 0644), 0);
    for (const auto& folder : {loop, fifos}) {
        TestEngine g(GAME_CONTENT_DIR, "pt", folder);
        ASSERT_TRUE(g->loadSceneNow("Splash"));
        g.frames(2);
        g->input().queue({engine::InputEvent::Kind::PointerDown, {640, 360}});
        g.seconds(1);
        ASSERT_EQ(g->activeSceneName(), "Menu") << folder;
        g->findAny("SceneManagement")->getComponent<SceneManagementController>()->LoadGame();
        g.frames(2);
        EXPECT_EQ(g->activeSceneName(), "Menu") << folder;
        EXPECT_TRUE(g->log().contains("Stream é null")) << folder;
        EXPECT_TRUE(g->log().contains("cannot open the save file " + (folder / SaveSystem::kFileName).string()))
            << folder;
    }
}

TEST_F(Shell, SettingsAndLanguageSurviveARestartAndTheMenuFollowsTheLanguage) {
    testing_support::ScratchDir dir;
    {
        TestEngine first(GAME_CONTENT_DIR, "pt", dir.path());
        ASSERT_TRUE(first->loadSceneNow("Menu"));
        first.frames(1);
        auto* label = first->findAny("MenuCanvas/MainMenu/PanelMenuStart/NewGame/Label")->getComponent<engine::Text>();
        EXPECT_EQ(label->text(), "Novo jogo");
        EXPECT_EQ(first->settings().getString("StorageLanguage"), "BrazilianPortuguese");  // first run stored
        first->findAny("SceneManagement")->findComponent("LanguageController");
        std::string error;
        Game* g = Game::find(*first);
        engine::Component* lc = first->findAny("SceneManagement")->findComponent("LanguageController");
        // The operation is called by its name through the type registry, so this test needs no
        // header for the controller; on failure the reason is in error.
        ASSERT_TRUE(engine::callOperation(*lc, "changeLanguageToEN", {}, error)) << error;
        // The label changes within the call, with no frame run in between.
        EXPECT_EQ(label->text(), "New game");
        g->MusicVolume = 0.25f;
        g->saveSoundsInformation();
    }
    TestEngine second(GAME_CONTENT_DIR, "pt", dir.path());
    ASSERT_TRUE(second->loadSceneNow("Menu"));
    second.frames(1);
    // The second engine is given "pt" again, so English can only come from the stored choice,
    // which wins over it.
    EXPECT_EQ(Game::find(*second)->gameLanguage, Game::GameLanguage::English);
    EXPECT_FLOAT_EQ(Game::find(*second)->MusicVolume, 0.25f);
    auto* music = second->findAny("MenuCanvas/MainMenu/PanelConfig/Music");
    // The slider sits under the menu and the settings panel; both are activated and a frame is run
    // before its value is read.
    second->findAny("MenuCanvas/MainMenu")->setActive(true);
    music->parent()->setActive(true);
    second.frames(1);
    EXPECT_FLOAT_EQ(music->getComponent<engine::Slider>()->value(), 0.25f);
    EXPECT_EQ(second->findAny("MenuCanvas/MainMenu/PanelMenuStart/NewGame/Label")->getComponent<engine::Text>()->text(),
              "New game");
}

}  // namespace
