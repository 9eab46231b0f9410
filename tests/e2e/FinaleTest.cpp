// The escape as shipped: "Matrix Fase 3" continued from a save and run to the menu, the particle
// flight of "MatrixFase01-Parte1" from its start to its landing, and the rhythm puzzle of the
// elevator room's secret room to its end, each played by a script.
#include <gtest/gtest.h>

#include "app/Runner.hpp"
#include "engine/storage/Platform.hpp"
#include "game/core/GameData.hpp"
#include "game/core/SaveSystem.hpp"
#include "support/TestSupport.hpp"

namespace {

host::RunOptions scripted(const testing_support::ScratchDir& dir, const std::string& scene, const std::string& script) {
    host::RunOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = dir.path();
    o.scene = scene;
    o.scriptFile = std::string(GAME_FIXTURE_DIR) + "/../e2e/scripts/" + script;
    o.headless = true;
    o.echoLog = false;
    return o;
}

/// A save in an area, at a spawn point, fenced by a confiner, as a door there writes it.
void saveIn(const testing_support::ScratchDir& dir, const char* area, engine::Vec2 at, const char* confiner) {
    testing_support::TestEngine t(GAME_CONTENT_DIR, "pt", dir.path());
    game::GameData saved;
    saved.EnumGameScenes = area;
    saved.respawnPosition = at;
    saved.Confiner = confiner;
    std::string error;
    ASSERT_TRUE(engine::writeFileAtomically(game::SaveSystem::savePath(*t), saved.toStream(), error)) << error;
}

TEST(Finale, ContinuedFromASaveItIsRunToTheEndTheCreditsAndTheMenu) {
    testing_support::ScratchDir dir;
    // The machine room's last door: the finale's area, at the start of the run.
    saveIn(dir, "FaseFinal", {-2.72f, -0.55f}, "Confiner");
    EXPECT_EQ(host::runGame(scripted(dir, "Menu", "finale.script")), 0);
}

TEST(Finale, TheRhythmPuzzleOfTheSecretRoomIsPlayedToItsEnd) {
    testing_support::ScratchDir dir;
    // Through the secret door: its spawn point in the secret room.
    saveIn(dir, "SalaElevador", {72.8f, -0.55f}, "Confiner 2");
    EXPECT_EQ(host::runGame(scripted(dir, "Menu", "rhythm.script")), 0);
}

TEST(Finale, TheFlightIsFlownFromItsStartToTheLanding) {
    testing_support::ScratchDir dir;
    EXPECT_EQ(host::runGame(scripted(dir, "MatrixFase01-Parte1", "flight.script")), 0);
}

}  // namespace
