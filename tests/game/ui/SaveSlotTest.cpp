// The menu's save-slot buttons and the saving mark, played on the shipped menu and levels: what
// "Continue" offers for each state of the slot, the question before a new game replaces a save,
// and the mark that shows while the save is written.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/storage/BackgroundWriter.hpp"
#include "engine/storage/Platform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiService.hpp"
#include "game/core/Game.hpp"
#include "game/core/GameData.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"
#include "game/ui/SaveSlotButtons.hpp"
#include "game/ui/SavingMark.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using testing_support::TestEngine;

namespace {

// Drives the shipped menu and levels with queued taps and keys, as a player would. A test puts
// bytes in the save slot first, then opens the menu, which decides at its start whether Continue
// is offered, and then checks buttons, log, active scene and slot contents. Saves go through a
// background writer, so the tests hold or flush it to control when a write reaches the disk. The
// mark tests build on the same fixture and watch that pending write together with the time the
// mark stays up.
constexpr const char* kStart = "MenuCanvas/MainMenu/PanelMenuStart";
const std::string kContinue = std::string(kStart) + "/Continue";
const std::string kNewGame = std::string(kStart) + "/NewGame";
const std::string kAsk = std::string(kStart) + "/ConfirmNewGame";

// Returns the file unparsed, so tests can cut it short or compare it byte for byte with the slot
// later.
std::string fixtureBytes(const char* name) {
    std::string bytes;
    EXPECT_TRUE(engine::readFile(testing_support::fixture(std::string("save/") + name), bytes)) << name;
    return bytes;
}

// Tests that loop over cases replace the engine for each one, so the log counts and the menu state
// start afresh. The helpers go through t on every call and therefore follow the new engine.
struct Menu : ::testing::Test {
    std::unique_ptr<TestEngine> t = std::make_unique<TestEngine>(GAME_CONTENT_DIR, "pt");
    engine::Engine& e() { return **t; }
    std::filesystem::path slot() { return SaveSystem::savePath(e()); }

    // Bypasses the save system so that damaged contents can be written too. Binary mode keeps the
    // bytes unchanged, and the temporary stream closes at the end of the statement, so the file is
    // complete before the menu opens.
    void writeSlot(const std::string& bytes) { std::ofstream(slot(), std::ios::binary) << bytes; }
    std::string slotBytes() {
        // A save may still be waiting in the background writer; without the flush this could read
        // the contents from before it.
        e().fileWriter().flush();
        std::string bytes;
        EXPECT_TRUE(engine::readFile(slot(), bytes));
        return bytes;
    }
    /// The menu as a player opens it: the monitor comes on, a tap on the logo.
    void openMenu() {
        ASSERT_TRUE(e().loadSceneNow("Menu"));
        // The logo is tapped only after the monitor has come on; the check after the tap makes
        // sure the start panel is really there.
        t->seconds(5.2);
        tapOn("MenuCanvas/Logo");
        ASSERT_TRUE(visible(kStart));
    }
    bool visible(const std::string& path) {
        auto* o = e().findAny(path);
        // Counts a missing object as not visible, and an object under an inactive parent as well,
        // so hiding a panel hides its buttons here.
        return o && o->activeInHierarchy();
    }
    void tapOn(const std::string& path) {
        engine::GameObject* o = e().findAny(path);
        ASSERT_NE(o, nullptr) << path;
        engine::Vec2 p;
        // The tap goes to the object's place on the screen, not to the object itself, so whatever
        // covers it there receives the tap. Press and release take a frame each, so a tap moves
        // the game on by two frames.
        ASSERT_TRUE(e().screenPointOf(*o, p)) << path << " is not on screen";
        e().input().queue({engine::InputEvent::Kind::PointerDown, p});
        t->frames(1);
        e().input().queue({engine::InputEvent::Kind::PointerUp, p});
        t->frames(1);
    }
    void back() {
        e().input().queue({engine::InputEvent::Kind::KeyDown, {}, engine::Key::Escape});
        t->frames(1);
        e().input().queue({engine::InputEvent::Kind::KeyUp, {}, engine::Key::Escape});
        t->frames(1);
    }
    // Found again on each call, since a new engine or a loaded scene has a new button.
    engine::Button& continueButton() { return *e().findAny(kContinue)->getComponent<engine::Button>(); }
    float continueLabelAlpha() { return e().findAny(kContinue + "/Label")->getComponent<engine::Text>()->color.a; }
};

TEST_F(Menu, ContinueIsOfferedOnlyForASaveItCouldOpenAndATapOnItWhenDimmedDoesNothing) {
    std::string fresh = fixtureBytes("new-game.file");
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no file
        bool offered;
        // Only the start of the log line, up to the bracket that opens the reason; the reason's
        // wording is left free.
        std::string message;  // in the log when the menu starts
    } cases[] = {
        {"no save", std::nullopt, false, ""},
        {"a game in room P3", fixtureBytes("sala-p3.file"), true, ""},
        {"a game in the room", fixtureBytes("area-Quarto.file"), true, ""},
        {"a new game left in the intro", fresh, false, ""},
        {"a truncated file", fresh.substr(0, 100), false, "cannot be read ("},
        {"garbage", std::string(300, '\x42'), false, "cannot be read ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t = std::make_unique<TestEngine>(GAME_CONTENT_DIR, "pt");
        if (c.bytes) writeSlot(*c.bytes);
        openMenu();
        EXPECT_EQ(continueButton().interactable, c.offered);
        if (c.offered) {
            EXPECT_FLOAT_EQ(continueLabelAlpha(), 1.0f);
        } else {
            EXPECT_LT(continueLabelAlpha(), 0.5f);
        }
        EXPECT_EQ(e().log().count("Save file not found in"), 0);  // no save is not a fault
        if (!c.message.empty()) {
            EXPECT_TRUE(e().log().contains("the save file " + slot().string() + " " + c.message));
        }

        // The dimmed button is tapped as well. Staying in the menu could also mean that continue
        // ran and failed, so the log line and the empty selection below show that the tap never
        // got through.
        tapOn(kContinue);
        t->frames(2);
        if (c.offered) {
            EXPECT_NE(e().activeSceneName(), "Menu");
        } else {
            EXPECT_EQ(e().activeSceneName(), "Menu");
            EXPECT_EQ(e().log().count("PAssou no Switch Case do Menu"), 0);  // the tap did not reach continue
            EXPECT_EQ(engine::UiService::of(e()).selected(), nullptr);
        }
    }
}

TEST_F(Menu, AnUnreadableSaveLeavesContinueDimmedAndIsNamedWithTheReason) {
    // The path exists but cannot be read as a file, which is a different case from no save: it
    // must be logged with the reason, while a missing file passes silently.
    std::filesystem::create_directory(slot());  // a folder where the file should be
    openMenu();
    EXPECT_FALSE(continueButton().interactable);
    EXPECT_TRUE(e().log().contains("cannot open the save file " + slot().string() + ": "));
    EXPECT_TRUE(std::filesystem::is_directory(slot()));  // left as it is
}

TEST_F(Menu, ANewGameOverASaveAsksFirstNoKeepsTheSaveByteForByteAndYesReplacesIt) {
    // Kept in memory for the comparison after both refusals.
    const std::string saved = fixtureBytes("sala-p3.file");
    writeSlot(saved);
    openMenu();
    ASSERT_TRUE(continueButton().interactable);
    EXPECT_FALSE(visible(kAsk));

    // No, with the button and with the back key (which does not quit the game from the question).
    tapOn(kNewGame);
    ASSERT_TRUE(visible(kAsk));
    // Asking must not begin the game yet; this line is logged once the new game really starts.
    EXPECT_EQ(e().log().count("Start new game"), 0);
    // The question covers the menu: a tap on another button behind it does nothing.
    tapOn(std::string(kStart) + "/Credits");
    EXPECT_EQ(Game::find(e())->SceneManagement->currentPanel, SceneManagementController::WhatPanel::Menu);
    tapOn(kAsk + "/No");
    EXPECT_FALSE(visible(kAsk));
    tapOn(kNewGame);
    ASSERT_TRUE(visible(kAsk));
    back();
    EXPECT_FALSE(visible(kAsk));
    EXPECT_FALSE(e().quitRequested());
    // A new game reaches the intro about 2 s after it starts, so 3 s would reveal one that had
    // been set going behind the question.
    t->seconds(3);
    EXPECT_EQ(e().activeSceneName(), "Menu");
    EXPECT_EQ(e().log().count("Start new game"), 0);
    EXPECT_EQ(e().log().count("Savou o jogo"), 0);
    // slotBytes flushes first, so a save queued by mistake would also be found here.
    EXPECT_EQ(slotBytes(), saved);
    EXPECT_TRUE(continueButton().interactable);

    // Yes: the new game as always, and nothing is left to continue.
    tapOn(kNewGame);
    tapOn(kAsk + "/Yes");
    EXPECT_FALSE(visible(kAsk));
    EXPECT_EQ(e().log().count("Start new game"), 1);
    std::string error;
    // The replaced slot must parse as a proper save. It names "Menu" as its scene, which gives
    // Continue nowhere to go, so the button turns off at once without reopening the menu.
    auto replaced = GameData::fromStream(slotBytes(), error);
    ASSERT_TRUE(replaced) << error;
    EXPECT_EQ(replaced->EnumGameScenes, "Menu");
    EXPECT_FALSE(continueButton().interactable);
    t->seconds(2.1);
    EXPECT_EQ(e().activeSceneName(), "Intro Novo Jogo");
}

TEST_F(Menu, WithNothingToLoseNewGameStartsAtOnce) {
    // Both cases leave Continue dimmed, and the question follows the same rule: a file in the slot
    // does not by itself bring it up.
    for (bool freshGameSaved : {false, true}) {
        SCOPED_TRACE(freshGameSaved ? "a new game left in the intro" : "no save");
        t = std::make_unique<TestEngine>(GAME_CONTENT_DIR, "pt");
        if (freshGameSaved) writeSlot(fixtureBytes("new-game.file"));
        openMenu();
        tapOn(kNewGame);
        EXPECT_FALSE(visible(kAsk));
        EXPECT_EQ(e().log().count("Start new game"), 1);
        t->seconds(2.1);
        EXPECT_EQ(e().activeSceneName(), "Intro Novo Jogo");
    }
}

TEST_F(Menu, TheQuestionIsAskedInTheGamesLanguage) {
    const struct {
        const char* language;
        const char* question;
        const char* yes;
        const char* no;
    } cases[] = {
        {"pt", "Começar um novo jogo?\nO progresso salvo será perdido.", "Sim", "Não"},
        {"en", "Start a new game?\nYour saved progress will be lost.", "Yes", "No"},
    };
    // Captures the fixture by reference and looks the object up when called, so it reads from the
    // engine of the current case.
    auto text = [&](const std::string& path) { return e().findAny(path)->getComponent<engine::Text>()->text(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        t = std::make_unique<TestEngine>(GAME_CONTENT_DIR, c.language);
        // The question appears only when there is progress to lose, so each language needs a save
        // that can be continued.
        writeSlot(fixtureBytes("sala-p3.file"));
        openMenu();
        tapOn(kNewGame);
        ASSERT_TRUE(visible(kAsk));
        EXPECT_EQ(text(kAsk + "/Question"), c.question);
        EXPECT_EQ(text(kAsk + "/Yes/Label"), c.yes);
        EXPECT_EQ(text(kAsk + "/No/Label"), c.no);
    }
}

// --- the saving mark ---

struct Mark : Menu {
    // Valid only after a scene has been loaded. The mark keeps its own showing flag; drawn checks
    // the image separately, so flag and picture can be compared.
    SavingMark& mark() {
        auto* o = e().findAny("FadeCanvas/SavingMark");
        EXPECT_NE(o, nullptr);
        return *o->getComponent<SavingMark>();
    }
    bool drawn() { return mark().getComponent<engine::Image>()->isActiveAndEnabled(); }
};

TEST_F(Mark, EveryScenesStartSaveShowsItWhileTheWriteIsQueuedAndItNeverCatchesATap) {
    for (std::string_view scene : {scenes::kRoom, scenes::kTutorial, scenes::kMainCorridor, scenes::kElevatorRoom,
                                   scenes::kRoomP3, scenes::kServerCorridor, scenes::kMachineRoom, scenes::kFinale}) {
        SCOPED_TRACE(scene);
        t = std::make_unique<TestEngine>(GAME_CONTENT_DIR, "pt");
        // Held before the load, because the scene start queues the save; held later, the write
        // might already be done.
        e().fileWriter().hold(true);  // a slow disk
        ASSERT_TRUE(e().loadSceneNow(std::string(scene)));
        t->frames(1);
        // A precondition: without a waiting write the checks on the mark would prove nothing.
        ASSERT_TRUE(e().fileWriter().state(slot()).pending);
        EXPECT_TRUE(mark().showing);
        EXPECT_TRUE(drawn());
        engine::Vec2 p;
        ASSERT_TRUE(e().screenPointOf(mark().gameObject(), p));
        // On the 1280 by 720 screen this means x above 1152 and y above 612. Y grows upwards, so a
        // large y is near the top.
        EXPECT_GT(p.x, 1280 * 0.9f);  // in the top right corner
        EXPECT_GT(p.y, 720 * 0.85f);
        // A raycast at the mark's own centre must not return its image, or the mark would swallow
        // taps meant for what lies behind it.
        EXPECT_NE(engine::UiService::of(e()).raycast(p), mark().getComponent<engine::Image>());

        t->seconds(2);  // still on disk's way: still shown
        EXPECT_TRUE(drawn());
        e().fileWriter().hold(false);
        e().fileWriter().flush();
        // After the 2 s hold the mark's shortest showing time has passed, so it has only the
        // finished write to wait for and goes within half a second.
        t->seconds(0.5);
        EXPECT_FALSE(mark().showing);
        EXPECT_FALSE(drawn());
    }
}

TEST_F(Mark, AQuickWriteStillShowsItLongEnoughToSeeAndAMoveInsideTheLevelShowsItAgain) {
    ASSERT_TRUE(e().loadSceneNow(std::string(scenes::kTutorial)));
    t->frames(1);
    e().fileWriter().flush();  // on disk before the mark could see it waiting
    ASSERT_FALSE(e().fileWriter().state(slot()).pending);
    // The write is already done, so only the shortest showing time keeps the mark up: still there
    // at about 0.5 s, gone at about 1.5 s.
    t->seconds(0.5);
    EXPECT_TRUE(drawn());
    t->seconds(1);
    EXPECT_FALSE(drawn());

    // A passage inside the scene saves once the screen is dark.
    auto& smc = *Game::find(e())->SceneManagement;
    ASSERT_FALSE(smc.Transitions.empty());
    // Starts the move directly with the first listed door. The save comes with the move at about 3
    // s, so the mark is absent at 2.9 s and present at 3.1 s.
    smc.transitionInScene(*smc.Transitions.front());
    t->seconds(2.9);
    EXPECT_FALSE(drawn());
    t->seconds(0.2);
    EXPECT_TRUE(drawn());
}

TEST_F(Mark, ItIsNotShownForTheSettingsNorForSavesOfAnEarlierScene) {
    ASSERT_TRUE(e().loadSceneNow(std::string(scenes::kTutorial)));
    // Short enough that the mark is still up when the menu loads; one frame later it must be gone,
    // though its usual time has not run out.
    t->seconds(0.2);
    ASSERT_TRUE(drawn());
    ASSERT_TRUE(e().loadSceneNow("Menu"));  // the menu does not save when it starts
    t->frames(1);
    EXPECT_FALSE(drawn());
    Game::find(e())->MusicVolume = 0.3f;
    Game::find(e())->saveSoundsInformation();
    // A level's save shows the mark within one frame, so two frames are enough to see that saving
    // the sound settings does not.
    t->frames(2);
    EXPECT_FALSE(drawn());
}

}  // namespace
