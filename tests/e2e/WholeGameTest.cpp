// The whole game as shipped, played by its scripts from the splash to the credits and back to
// the menu, once in Portuguese and once in English, with taps and keys only. The runs draw an
// offscreen picture so that their screenshots of every scene are there to look at: in the folder
// VOVODEVORU_SHOTS names (a subfolder per language), else in a scratch folder. Then "Continue"
// from the save the playthrough left in each area, and the message of a playthrough that takes a
// wrong turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Runner.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "game/core/GameData.hpp"
#include "game/core/SaveSystem.hpp"
#include "support/TestSupport.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(GAME_FIXTURE_DIR) / ".." / "e2e" / "scripts";

std::unique_ptr<engine::Backend> offscreen(engine::Engine& engine, const host::RunOptions&, std::string& error) {
    engine::SdlBackend::Options o;
    o.offscreen = true;
    o.audio = false;
    o.drawOnlyForScreenshots = true;  // a picture for each screenshot, not for every frame
    return engine::SdlBackend::create(engine, o, error);
}

/// A playthrough from the catalogue's first scene, the splash, as the executable starts it.
int play(const std::string& script, const fs::path& data, const fs::path& output, bool picture) {
    host::RunOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = data;
    o.outputDir = output;
    o.scriptFile = (kScripts / script).string();
    o.headless = true;
    o.offscreen = picture;
    o.echoLog = false;
    return picture ? host::runGame(o, offscreen) : host::runGame(o);
}

fs::path shotsFor(const testing_support::ScratchDir& scratch, const char* language) {
    const char* wanted = std::getenv("VOVODEVORU_SHOTS");
    return (wanted && *wanted ? fs::path(wanted) : scratch.path()) / language;
}

/// The pictures a playthrough took: every one there, none blank.
void expectScreenshots(const fs::path& dir, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::error_code ec;
        auto size = fs::file_size(dir / (std::string(name) + ".png"), ec);
        EXPECT_FALSE(ec) << (dir / name).string() << ": " << ec.message();
        EXPECT_GT(size, 4000u);  // a flat picture of 1280 x 720 compresses to far less
    }
}

TEST(WholeGame, PlayedInPortugueseFromTheSplashThroughEveryLevelToTheCreditsAndTheMenu) {
    testing_support::ScratchDir data, scratch;
    const fs::path shots = shotsFor(scratch, "pt");
    ASSERT_EQ(play("game_pt.script", data.path(), shots, true), 0);
    expectScreenshots(shots, {"splash", "loader", "menu-monitor", "menu-language", "menu", "intro-planet", "intro-city",
                              "room-alarm", "room-lit", "room-teleport", "tutorial", "tutorial-hidden",
                              "tutorial-terminal", "corredor-principal", "corredor-principal-sala-b", "minigame-2",
                              "sala-p3", "sala-elevador", "sala-elevador-projeto", "minigame-1", "corredor-servidor",
                              "corredor-servidor-terminal", "sala-maquinas", "sala-maquinas-ultimo-saguao",
                              "fase3-intro", "fase3-boss", "fase3-bulkhead", "fase3-madmax", "fase3-anotherworld",
                              "fase3-alien", "fase3-glitch", "fase3-ending", "fase3-divu", "credits",
                              "menu-after-the-end"});
}

TEST(WholeGame, PlayedInEnglishByWayOfTheSecretRoomToTheCreditsAndTheMenu) {
    testing_support::ScratchDir data, scratch;
    const fs::path shots = shotsFor(scratch, "en");
    ASSERT_EQ(play("game_en.script", data.path(), shots, true), 0);
    expectScreenshots(shots, {"menu-language", "menu", "intro-planet", "room-lit", "tutorial", "corredor-principal",
                              "sala-elevador-secreta", "sala-maquinas", "fase3-ending", "credits", "menu-after-the-end"});
}

TEST(WholeGame, ContinueFromTheSaveLeftInEachAreaOpensThatAreaAtItsSpawnPointAndConfiner) {
    // The playthrough copies the data folder at each of these points (scripts: copy-data).
    testing_support::ScratchDir data, copies;
    ASSERT_EQ(play("game_pt.script", data.path(), copies.path(), false), 0);

    struct Area {
        const char* copy;
        const char* scene;
        bool placesPlayer;  // the room and the escape place their player themselves
        bool confined = true;  // the room has no camera confiner
    };
    const Area areas[] = {
        {"room", "Quarto de Vovodevoru", false, false},
        {"tutorial", "Tutorial", true},
        {"tutorial-stretch-2", "Tutorial", true},
        {"corredor-principal", "Matrix Fase 2 - Corredor Principal", true},
        {"corredor-principal-sala-b", "Matrix Fase 2 - Corredor Principal", true},
        {"sala-p3", "Matrix Fase 2 - Sala P3", true},
        {"sala-elevador", "Matrix Fase 2 - Sala do Elevador", true},
        {"sala-elevador-projeto", "Matrix Fase 2 - Sala do Elevador", true},
        {"corredor-servidor", "Matrix Fase 2.1 - Corredor Sala Servidor", true},
        {"corredor-servidor-terminal", "Matrix Fase 2.1 - Corredor Sala Servidor", true},
        {"sala-maquinas", "Matrix Fase 2.1 - Sala de Máquinas", true},
        {"sala-maquinas-ultimo-saguao", "Matrix Fase 2.1 - Sala de Máquinas", true},
        {"fase3", "Matrix Fase 3", false},
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.copy);
        testing_support::ScratchDir dir;
        std::error_code ec;
        fs::copy(copies.path() / "saves" / area.copy, dir.path(), fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        std::optional<game::GameData> saved;
        {
            testing_support::TestEngine t(GAME_CONTENT_DIR, "pt", dir.path());
            saved = game::SaveSystem::loadGame(*t);
        }
        ASSERT_TRUE(saved);
        ASSERT_TRUE(saved->Confiner) << "the save names no confiner";
        EXPECT_EQ(saved->Confiner->empty(), !area.confined) << *saved->Confiner;

        std::ostringstream script;
        script << "expect-scene \"Menu\" within 30\n"
                  "expect * MonitorMenuMaterialHandler completedIntroAnimation == true within 6\n"
                  "tap-object MenuCanvas/Logo\n"
                  "expect-active MenuCanvas/MainMenu/PanelMenuStart/Continue true within 0.5\n"
                  "tap-object MenuCanvas/MainMenu/PanelMenuStart/Continue\n"
                  "expect-scene \""
               << area.scene << "\" within 3\nframes 2\n";
        if (area.placesPlayer)
            script << "expect Player Transform position == " << saved->respawnPosition.x << ","
                   << saved->respawnPosition.y << "\n";
        if (area.confined)
            script << "expect SceneManagement ConfinerController ConfinerInUse == \"" << *saved->Confiner << "\"\n"
                   << "expect Game Game ConfinerInUse == \"" << *saved->Confiner << "\"\n";
        // Still there a moment later: nothing took the player elsewhere.
        script << "wait 1\nexpect-scene \"" << area.scene << "\"\n";
        std::ofstream(dir.path() / "continue.script") << script.str();

        host::RunOptions o;
        o.contentDir = GAME_CONTENT_DIR;
        o.dataDir = dir.path();
        o.scriptFile = (dir.path() / "continue.script").string();
        o.headless = true;
        o.echoLog = false;
        EXPECT_EQ(host::runGame(o), 0) << script.str();
    }
}

testing_support::Outcome run(const std::string& args) {
    return testing_support::runCommand(std::string(GAME_EXECUTABLE) + " " + args);
}

TEST(WholeGame, AWrongTurnFailsWithTheLineOfTheStretchThatDidNotHold) {
    // The credits tapped where "New game" belongs: the prologue's first line does not hold.
    testing_support::ScratchDir dir;
    const fs::path script = dir.path() / "wrong.script";
    std::ofstream(script) << "include " << (kScripts / "menu_language_pt.script").string() << "\n"
                          << "tap-object MenuCanvas/MainMenu/PanelMenuStart/Credits\n"
                          << "include " << (kScripts / "intro_room_pt.script").string() << "\n";
    testing_support::Outcome r = run("--headless --data-dir " + dir.path().string() + " --scene Menu --script " + script.string());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("intro_room_pt.script:5: expect-scene \"Intro Novo Jogo\" within 3: the scene is"),
              std::string::npos)
        << r.output;
}

}  // namespace
