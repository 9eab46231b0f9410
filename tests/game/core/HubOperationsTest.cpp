// The hub's public operations as content (buttons, animation events) and scripts reach them:
// by name, with one argument that may be a number, a vector, an enum name or an object's path.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Runner.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/script/Script.hpp"
#include "engine/storage/Platform.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/Game.hpp"
#include "game/core/GameData.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

namespace {

using nlohmann::json;
using testing_support::ScratchDir;
using testing_support::TestEngine;

// The names reach the hub as strings, so the compiler cannot notice a missing one. Each lookup is
// an EXPECT with the name streamed out, so a single run reports every gap instead of stopping at
// the first.
TEST(HubOperations, EveryPublicOperationOfTheHubIsThereForContentAndScripts) {
    const engine::TypeInfo* hub = engine::TypeRegistry::instance().find("Game");
    // Both loops dereference hub, so a missing type has to end the test here.
    ASSERT_NE(hub, nullptr);
    // What the hub does, callable; what it answers, readable.
    for (const char* name :
         {"LoadLevel", "RestartLevel", "QuitGame", "setTransition", "setPlayerRespawnPosition",
          "defaultRespawnPositionHandler", "InstantiatePlayerOnScene", "InstantiateParticlePlayerOnScene",
          "resetPlayerPosition", "clickPosition", "enemyHackedClickPosition", "resetEnemyClickPosition",
          "setDoubleClickStatus", "setStopClickToMove", "scenarioObjectClicked", "scenarioActionObjectSelected",
          "resetScenarioActionObject", "resetScenarioObject", "scenarioGeneralObjectClicked", "StartClickStatus",
          "setPlayerMovement", "playerRunningMode", "exitHackMode", "ActivateForeverRunSystem",
          "setHackPlayerStats", "setSecurityPlayerStats", "getplayerHackAndSecurityStats",
          "updateDialogueRepeatedInfo", "StartshakeCamera", "changeGameobjectFollowCamera", "updateLifeInfoOnScreen",
          "updateFPSInfoOnScreen", "PauseGame", "ResumeGame", "resetGameClass", "Savegame", "loadGame", "Loadsave",
          "saveSoundsInformation", "loadSoundsInformation", "saveLanguage", "loadLanguage", "verifyLanguageFirstTime",
          "resetSoundInformation"})
        EXPECT_NE(hub->operation(name), nullptr) << name;
    // These go through field() rather than operation(): a script reads them on the left of an
    // expect line and does not call them.
    for (const char* name :
         {"LevelActiveName", "CheckInputBack", "playerPosition", "getPlayerRespawnPosition", "getDoubleClickStatus",
          "detectClickHandler", "getClickToMove", "IsclickedActionObject", "isPlayerMoving", "canPlayerMove",
          "isPlayerInRunningMode", "isPlayerHiding", "isPlayerDead", "isForeverRunActive", "getHackLevel",
          "isDialogueExecuting", "isMinigameRunning", "verifyLanguageArchive"})
        EXPECT_NE(hub->field(name), nullptr) << name;
}

// A script on the shipped Tutorial: each kind of argument, and the effect seen through the hub.
TEST(HubOperations, AScriptCallsThemWithVectorsEnumNamesAndObjectPaths) {
    // One scratch directory holds the script and also serves as the data directory of the run.
    ScratchDir dir;
    auto script = dir.path() / "hub.script";
    // The stream is a temporary, so the file is complete and closed at the end of this statement,
    // before runGame opens it. In a call or expect line the first two words are object and
    // component, and a name with a space needs quotes. A vector argument fills x then y: "2,0.5"
    // is seen as startIntensity 2 and totaltimer 0.5. The path "Level/Passagem B" is short for the
    // one read back, "Level/Walls/Level/Passagem B".
    std::ofstream(script) << R"(expect-scene "Tutorial"
wait 0.5
call Game Game setHackPlayerStats Level_2
expect Game Game hackLVL == Level_2
call Game Game getplayerHackAndSecurityStats
expect Game Game getHackLevel == Level_2
call Game Game setSecurityPlayerStats Level_1
expect Game Game securityLVL == Level_1
call Game Game setPlayerRespawnPosition 5,-0.55
expect Game Game getPlayerRespawnPosition == 5,-0.55
call Game Game ActivateForeverRunSystem true
expect Game Game foreverRunSystemActivated == true
call Game Game StartshakeCamera 2,0.5
expect "CM vcam1" ShakeCamera startIntensity == 2
expect "CM vcam1" ShakeCamera totaltimer == 0.5
call Game Game changeGameobjectFollowCamera "Level/Passagem B"
expect CameraTarget FollowCameraHandler gameObjectToFollow == "Level/Walls/Level/Passagem B"
call Game Game setTransition "Level/Passagem A"
expect SceneManagement SceneManagementController isInTransition == true
expect Player Transform x > 34 within 4
call Game Game RestartLevel 0.2
expect-log "scene loaded: Tutorial" within 1
quit
)";
    host::RunOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = dir.path();
    o.scene = "Tutorial";
    o.scriptFile = script;
    o.headless = true;
    o.echoLog = false;
    // The checking is done by the script's own expect lines; the test sees only the value the run
    // returns.
    EXPECT_EQ(host::runGame(o), 0);
}

// No engine or scene is made here: the argument is checked against the registered operation while
// the text is parsed. The four lines are an unknown enum name, a vector with one number, a vector
// of letters and a missing argument.
TEST(HubOperations, AScriptWithAnArgumentOfTheWrongKindIsMalformed) {
    for (const char* line : {"call Game Game setHackPlayerStats Level_7", "call Game Game setPlayerRespawnPosition 5",
                             "call Game Game InstantiateParticlePlayerOnScene a,b", "call Game Game setTransition"}) {
        // The four lines share the same checks, so the trace tells which one failed.
        SCOPED_TRACE(line);
        std::vector<engine::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(engine::parseScript(line, "bad.script", commands, error));
        // The error has to name the script as passed in and the line; each text is a single line,
        // hence ":1".
        EXPECT_NE(error.find("bad.script:1"), std::string::npos) << error;
    }
}

// Builds a button whose onClick list holds a single call on the hub. The argument keeps its JSON
// kind, so a number, a string or an array reaches the loader as such, and a wrong kind can be
// passed on purpose.
json buttonCalling(const char* name, const char* operation, json argument) {
    json call = {{"target", "Game"}, {"component", "Game"}, {"operation", operation}};
    // A null argument leaves the key out instead of writing an explicit null.
    if (!argument.is_null()) call["argument"] = argument;
    return {{"name", name}, {"components", {{{"type", "Button"}, {"onClick", {call}}}}}};
}

// The hub comes from its template and the buttons become children of Canvas, which is why the
// tests find them by paths such as "Canvas/Respawn".
json sceneWith(json buttons) {
    json objects = {{{"name", "Game"}, {"template", "Game"}}};
    objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", buttons}});
    return {{"objects", objects}};
}

// The first half clicks buttons with good arguments and looks at the hub. The second half never
// clicks: a wrong kind already makes the scene fail to load.
TEST(HubOperations, ContentButtonsCallThemAndAnArgumentOfTheWrongKindIsRefused) {
    TestEngine t(GAME_CONTENT_DIR, "pt");
    t.loadJson("Buttons", sceneWith({buttonCalling("Respawn", "setPlayerRespawnPosition", {1.5, -2}),
                                     buttonCalling("Hack", "setHackPlayerStats", "Level_1"),
                                     buttonCalling("Player", "InstantiatePlayerOnScene", {4, -0.55})}));
    t.frames(1);
    for (const char* b : {"Canvas/Respawn", "Canvas/Hack", "Canvas/Player"})
        t->find(b)->getComponent<engine::Button>()->click();
    t.frames(1);
    game::Game& hub = *game::Game::find(*t);
    // 1.5 and -2 are exact in binary, so comparing the floats with == is sound.
    EXPECT_EQ(hub.RespawnPosition, (engine::Vec2{1.5f, -2}));
    EXPECT_EQ(hub.hackLVL, game::HackLevel::Level_1);
    // A copy of the hub's player template (which, once it runs, stands at the respawn point).
    auto players = t->findAll<game::PlayerController>();
    // The scene built above has no player of its own, so the single one found comes from the
    // Player button.
    ASSERT_EQ(players.size(), 1u);
    EXPECT_TRUE(players[0]->gameObject().compareTag("Player"));

    struct Bad {
        const char* operation;
        json argument;
    };
    // In turn: a name the enum lacks, a number where an enum name is due, three numbers for a
    // vector of two, and a number where an object path is due.
    for (const Bad& bad : {Bad{"setHackPlayerStats", "Level_9"}, Bad{"setHackPlayerStats", 2},
                           Bad{"setPlayerRespawnPosition", {1, 2, 3}}, Bad{"setTransition", 7}}) {
        SCOPED_TRACE(bad.operation);
        t->content().addScene("Bad", sceneWith({buttonCalling("Wrong", bad.operation, bad.argument)}));
        // Without this, the last line could be left over from an earlier pass.
        t->log().clear();
        EXPECT_FALSE(t->loadSceneNow("Bad"));
        // back() on an empty list is undefined, so silence becomes an empty string, which then
        // fails both searches below.
        std::string said = t->log().lines().empty() ? "" : t->log().lines().back().text;
        EXPECT_NE(said.find("Canvas/Wrong"), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("Game.") + bad.operation), std::string::npos) << said;
    }
}

// The file name is given relative to the data directory. Unlike loadGame, which falls back to a
// new game, Loadsave keeps the hub's state when the file cannot be read.
TEST(HubOperations, LoadsaveTakesASaveFileAndLeavesTheHubAsItWasWhenItCannotReadOne) {
    TestEngine t(GAME_CONTENT_DIR, "pt");
    ASSERT_TRUE(t->loadSceneNow("Menu"));
    t.frames(1);
    game::Game& hub = *game::Game::find(*t);
    game::GameData saved;
    // The record holds area and levels as names; the checks after the call show them turned back
    // into enum values.
    saved.EnumGameScenes = "SalaP3";
    saved.respawnPosition = {7, 1};
    saved.hackLVL = "Level_2";
    std::string error;
    ASSERT_TRUE(engine::writeFileAtomically(t->platform().dataDir() / "other.file", saved.toStream(), error));
    std::ofstream(t->platform().dataDir() / "broken.file") << "not a save";

    std::string callError;
    ASSERT_TRUE(engine::callOperation(hub, "Loadsave", std::string("other.file"), callError)) << callError;
    EXPECT_EQ(hub.gameScenes, game::Game::GameScenes::SalaP3);
    EXPECT_EQ(hub.RespawnPosition, (engine::Vec2{7, 1}));
    EXPECT_EQ(hub.hackLVL, game::HackLevel::Level_2);

    for (const char* file : {"broken.file", "missing.file"}) {
        SCOPED_TRACE(file);
        t->log().clear();
        // The call itself still succeeds for an unreadable file, so the result of callOperation
        // says nothing about the save. The failure shows only in the log.
        ASSERT_TRUE(engine::callOperation(hub, "Loadsave", std::string(file), callError)) << callError;
        // These are the values that other.file brought in, so a partial load or a reset would show
        // up here.
        EXPECT_EQ(hub.gameScenes, game::Game::GameScenes::SalaP3);
        EXPECT_EQ(hub.RespawnPosition, (engine::Vec2{7, 1}));
        ASSERT_FALSE(t->log().lines().empty());
        EXPECT_NE(t->log().lines().back().text.find(file), std::string::npos) << t->log().lines().back().text;
    }
}

}  // namespace
