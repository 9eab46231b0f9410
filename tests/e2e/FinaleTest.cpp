// The escape as shipped: "Matrix Fase 3" continued from a save and run to the menu, and the
// particle flight of "MatrixFase01-Parte1" from its start to its landing, both played by scripts.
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

TEST(Finale, ContinuedFromASaveItIsRunToTheEndTheCreditsAndTheMenu) {
    testing_support::ScratchDir dir;
    {
        // The save the machine room's last door writes: the finale's area, at the start of the run.
        testing_support::TestEngine t(GAME_CONTENT_DIR, "pt", dir.path());
        game::GameData saved;
        saved.EnumGameScenes = "FaseFinal";
        saved.respawnPosition = {-2.72f, -0.55f};
        saved.Confiner = "Confiner";
        std::string error;
        ASSERT_TRUE(engine::writeFileAtomically(game::SaveSystem::savePath(*t), saved.toStream(), error)) << error;
    }
    EXPECT_EQ(host::runGame(scripted(dir, "Menu", "finale.script")), 0);
}

TEST(Finale, TheFlightIsFlownFromItsStartToTheLanding) {
    testing_support::ScratchDir dir;
    EXPECT_EQ(host::runGame(scripted(dir, "MatrixFase01-Parte1", "flight.script")), 0);
}

}  // namespace
