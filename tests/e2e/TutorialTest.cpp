// The Tutorial level as shipped: played with taps, and reached by "continue".
#include <gtest/gtest.h>

#include "app/Runner.hpp"
#include "engine/storage/Platform.hpp"
#include "game/core/Game.hpp"
#include "game/core/GameData.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "support/TestSupport.hpp"

namespace {

// The taps and what they should lead to are in the script; only the run's return code is judged
// here.
TEST(Tutorial, PlayedWithTapsWalksRunsAndUsesItsPassages) {
    testing_support::ScratchDir dir;
    host::RunOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = dir.path();
    o.scene = "Tutorial";
    o.scriptFile = std::string(GAME_FIXTURE_DIR) + "/../e2e/scripts/tutorial.script";
    o.headless = true;
    o.echoLog = false;
    EXPECT_EQ(host::runGame(o), 0);
}

TEST(Tutorial, ContinueFromASaveInTheTutorialPlacesThePlayerAtItsSpawnPointAndKeepsItThere) {
    testing_support::TestEngine t(GAME_CONTENT_DIR, "pt");
    game::GameData saved;
    saved.EnumGameScenes = "Tutorial";
    saved.respawnPosition = {36.5f, -0.55f};  // out of "Passagem A"
    std::string error;
    // The save has to be on disk before LoadGame is called further down, at the path SaveSystem
    // itself gives for this engine.
    ASSERT_TRUE(engine::writeFileAtomically(game::SaveSystem::savePath(*t), saved.toStream(), error)) << error;
    ASSERT_TRUE(t->loadSceneNow("Menu"));
    t.frames(1);
    // Called on the component directly, so this test does not depend on the menu's button or on a
    // tap reaching it.
    t->findAny("SceneManagement")->getComponent<game::SceneManagementController>()->LoadGame();
    t.frames(2);
    ASSERT_EQ(t->activeSceneName(), "Tutorial");
    engine::Vec3 p = t->find("Player")->transform().position();
    // Equal to within float rounding: even a small slide or drop in the two frames since LoadGame
    // would fail.
    EXPECT_FLOAT_EQ(p.x, 36.5f);
    EXPECT_FLOAT_EQ(p.y, -0.55f);
    // Facing the passage it came out of, it is not taken back through it.
    t.seconds(1);
    // Looked up again, not kept from the menu, because the scene has changed since LoadGame was
    // called.
    EXPECT_FALSE(t->findAny("SceneManagement")->getComponent<game::SceneManagementController>()->isInTransition);
    EXPECT_FLOAT_EQ(t->find("Player")->transform().position().x, 36.5f);
}

}  // namespace
