// The shipped player's looks through its material: the Tutorial's materialization, the hidden
// look, the death fade and the plain look after it, and the teleport out of the finale.
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Material.hpp"
#include "game/core/Game.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/player/PlayerMaterialHandler.hpp"
#include "support/TestSupport.hpp"

using namespace game;

namespace {

struct Looks : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    void level(const std::string& scene = "Matrix Fase 2 - Corredor Principal") {
        t.loadJson(scene, {{"objects", {{{"name", "Game"}, {"template", "Game"}}, {{"name", "Player"}, {"template", "Player"}}}}});
        t.frames(1);
    }
    engine::GameObject& player() { return *t->find("Player"); }
    engine::Material& mat() { return *player().getComponent<engine::Material>(); }
    PlayerMaterialHandler& handler() { return *player().getComponent<PlayerMaterialHandler>(); }
    PlayerController& controller() { return *player().getComponent<PlayerController>(); }
    float fade() { return mat().getFloat("_FadeAmount"); }
    void die() { player().getComponent<PlayerHealthController>()->Life = 0; }
    void live() { player().getComponent<PlayerHealthController>()->Life = 10; }
};

TEST_F(Looks, TheTutorialStartsInvisibleAndMaterializesOnceInTwoPointTwoSeconds) {
    ASSERT_TRUE(t->loadSceneNow("Tutorial"));  // the shipped level
    t.frames(1);
    EXPECT_GE(fade(), 0.99f);  // all but gone in the first frame drawn
    EXPECT_FLOAT_EQ(mat().getFloat("_GlitchAmount"), 14);
    EXPECT_FLOAT_EQ(mat().getFloat("_ChromAberrAmount"), 0.022f);
    t.seconds(2.1);
    EXPECT_GT(fade(), -0.1f);
    EXPECT_FALSE(handler().respawnWasCompleted);
    t.seconds(0.1);
    EXPECT_FLOAT_EQ(fade(), -0.1f);
    EXPECT_TRUE(handler().respawnWasCompleted);
    t.frames(1);
    EXPECT_FLOAT_EQ(mat().getFloat("_GlitchAmount"), 0);
    EXPECT_FLOAT_EQ(mat().getFloat("_ChromAberrAmount"), 0);

    // A death and the plain look after it: no second materialization.
    die();
    t.seconds(1);
    EXPECT_GT(fade(), 0.2f);
    live();
    handler().setDefaultEffect();
    t.seconds(1);
    EXPECT_FLOAT_EQ(fade(), -0.1f);
    EXPECT_FLOAT_EQ(mat().getFloat("_GlitchAmount"), 0);  // the materialized step clears the death's glitch
}

TEST_F(Looks, HidingSwitchesTheSevenHideLooksInTheSameFrame) {
    level();
    struct Property {
        const char* name;
        float hidden;
    };
    const Property look[] = {{"_Glow", 6},
                             {"_OutlineAlpha", 1},
                             {"_NegativeAmount", 0.05f},
                             {"_HologramStripesAmount", 0.135f},
                             {"_FlickerPercent", 0.035f},
                             {"_WaveAmount", 16.6f},
                             {"_WaveSpeed", 5.1f}};
    for (bool hidden : {true, false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        controller().Hiding = hidden;
        t.frames(1);
        for (const Property& p : look) EXPECT_FLOAT_EQ(mat().getFloat(p.name), hidden ? p.hidden : 0) << p.name;
    }
    // Every frame writes its column: a look changed by anything else is put back.
    mat().setFloat("_Glow", 0);
    t.frames(1);
    EXPECT_FLOAT_EQ(mat().getFloat("_Glow"), 6);

    // In runner mode the hide step is left out.
    player().getComponent<ForeverRunController>()->foreverRunSystem = true;
    controller().Hiding = false;
    t.frames(1);
    EXPECT_FLOAT_EQ(mat().getFloat("_Glow"), 6);
}

TEST_F(Looks, TheDeathFadeStartsFromSpeedAndAfterARespawnFromPointOneAgain) {
    level();
    controller().Hiding = true;
    t.frames(1);
    PlayerMaterialHandler& h = handler();
    const float rate = h.fadeamount;
    die();
    t.frames(1);
    // From `speed` (0.1), not from the -0.1 the player showed.
    EXPECT_NEAR(fade(), 0.1f + rate / 60, 1e-5);
    EXPECT_FLOAT_EQ(mat().getFloat("_GlitchAmount"), 13.6f);
    EXPECT_FLOAT_EQ(mat().getFloat("_ChromAberrAmount"), 0.022f);
    EXPECT_FLOAT_EQ(mat().getFloat("_ChromAberrAlpha"), 0);
    // Dead while hidden: the hide step is skipped, so the hidden look stays.
    EXPECT_FLOAT_EQ(mat().getFloat("_Glow"), 6);

    t.seconds(0.9f / rate + 0.1);  // to 1, and held there
    EXPECT_FLOAT_EQ(fade(), 1);
    t.frames(10);
    EXPECT_FLOAT_EQ(fade(), 1);

    live();
    h.setDefaultEffect();
    EXPECT_FLOAT_EQ(h.speed, 0.1f);
    EXPECT_FLOAT_EQ(fade(), -0.1f);
    die();
    t.frames(1);
    EXPECT_NEAR(fade(), 0.1f + rate / 60, 1e-5);
}

TEST_F(Looks, TheTeleportFadesOutOverFiveAndAHalfSecondsAndStaysGone) {
    level("Matrix Fase 3");
    engine::Component& c = handler();
    std::string error;
    // As the finale's closing dialogue starts it: a routine on the handler with a wait of 0.
    ASSERT_TRUE(engine::callOperation(c, "setTeleportMode", 0.0f, error)) << error;
    t.frames(1);
    EXPECT_TRUE(handler().teleportWasInitiated);
    t.frames(1);
    EXPECT_FLOAT_EQ(mat().getFloat("_Glow"), 50);
    EXPECT_FLOAT_EQ(mat().getFloat("_OutlineAlpha"), 1);
    EXPECT_FLOAT_EQ(mat().getFloat("_GlitchAmount"), 20);
    EXPECT_FLOAT_EQ(mat().getFloat("_ChromAberrAmount"), 0.016f);
    t.seconds(5.3);
    EXPECT_LT(fade(), 1);
    t.seconds(0.3);
    EXPECT_FLOAT_EQ(fade(), 1);
    t.seconds(2);
    EXPECT_FLOAT_EQ(fade(), 1);
    EXPECT_FLOAT_EQ(mat().getFloat("_Glow"), 50);
}

}  // namespace
