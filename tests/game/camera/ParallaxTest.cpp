// Background layers by depth, the fixed place of the first layer in three rooms, and the simple
// camera-tied layer.
#include <gtest/gtest.h>

#include "engine/camera/FollowCamera.hpp"
#include "game/camera/ParallaxBackground.hpp"
#include "game/camera/ParallaxController.hpp"
#include "game/core/Game.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "tests/game/scenes/TransitionFixtures.hpp"

using namespace game;
using namespace transition_fixtures;

namespace {

// Each test gets its own fixture and engine, so no scene carries over from one test to the next.
// The helpers look objects up by path on each call and keep no pointers, so they still work after
// a test loads a second scene.
struct Parallax : ::testing::Test {
    std::unique_ptr<testing_support::TestEngine> t = engineWithHub();

    /// Loads the level with the follow camera switched off, so the test moves the main camera.
    void load(const std::string& name, const Level& level) {
        t->loadJson(name, scene(level));
        // Done before the frame below runs: a camera still following could change the x that the
        // layer offsets are worked out from.
        object("CM vcam1").getComponent<engine::FollowCamera>()->setEnabled(false);
        t->frames(1);
    }
    Game& hub() { return *Game::find(**t); }
    engine::GameObject& object(const char* path) {
        engine::GameObject* o = (*t)->findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    engine::Vec3 at(const char* path) { return object(path).transform().position(); }
    // Sets an absolute x, not a shift; y and z go back to 0 and -10.
    void moveCamera(float x) { object("Main Camera").transform().setPosition(engine::Vec3{x, 0, -10}); }
    ParallaxController& parallax() { return *object("SceneManagement").getComponent<ParallaxController>(); }
};

Level layered(float smoothing) {
    Level l;
    l.layers = {{"Still", 3, 1, 0}, {"Far", 0, 2, -2}, {"Near", 5, 3, 3}};
    l.smoothing = smoothing;
    return l;
}

TEST_F(Parallax, LayersMoveByDepthSmoothedByFrameTime) {
    load("Tutorial", layered(1));
    EXPECT_EQ(hub().parallax.get(), &parallax());
    // A scale is the layer's depth with its sign turned: -2 gives 2, 3 gives -3. Negative zero
    // compares equal to zero, so its sign does not matter here.
    EXPECT_EQ(parallax().parallaxScales, (std::vector<float>{-0.0f, 2, -3}));
    // The camera goes from 0 to 1, so the full offsets are (0 - 1) * 2 = -2 for Far and (0 - 1) *
    // -3 = 3 for Near.
    moveCamera(1);
    t->frames(1);
    // One sixtieth of each layer's offset per frame at 60 frames per second.
    EXPECT_NEAR(at("Far").x, -2.0f / 60, 1e-5f);   // against the camera
    EXPECT_NEAR(at("Near").x, 5 + 3.0f / 60, 1e-5f);  // with it
    EXPECT_EQ(at("Still"), (engine::Vec3{3, 1, 0}));
    EXPECT_FLOAT_EQ(at("Far").y, 2);
    EXPECT_FLOAT_EQ(at("Far").z, -2);
    // A frame counts only the camera's move since the frame before, so the part of the offset not
    // yet covered is dropped, not caught up later.
    t->frames(10);  // the camera stands still: nothing moves
    EXPECT_NEAR(at("Far").x, -2.0f / 60, 1e-5f);
    for (int i = 0; i < 100; ++i) {
        moveCamera(1 + 0.5f * float(i + 1));
        t->frames(1);
        ASSERT_EQ(at("Still"), (engine::Vec3{3, 1, 0}));
    }
}

TEST_F(Parallax, ASmoothingOfOneFrameOrMoreReachesTheTargetAtOnce) {
    // A smoothing of 60 times a frame of 1/60 second is 1, the whole offset. With the camera at
    // -1.5, Far goes to 0 + 1.5 * 2 = 3 and Near to 5 - 1.5 * 3 = 0.5.
    load("Tutorial", layered(60));
    moveCamera(-1.5f);
    t->frames(1);
    EXPECT_FLOAT_EQ(at("Far").x, 3);
    EXPECT_FLOAT_EQ(at("Near").x, 0.5f);
    EXPECT_FLOAT_EQ(at("Still").x, 3);
}

TEST_F(Parallax, RoomsPlaceTheFirstLayerWhenEnteredWhateverItsContentPosition) {
    struct Case {
        const char* scene;
        float x;
    };
    for (const Case& c : {Case{"Matrix Fase 2 - Sala P3", 118.3f}, Case{"Matrix Fase 2 - Corredor Principal", 39.5f},
                          Case{"Matrix Fase 2 - Sala do Elevador", 30.71f}}) {
        Level l;
        l.layers = {{"Back", -4, 7, 2}, {"Second", 1, 1, -1}};
        load(c.scene, l);
        // Only x and z are replaced; the y of 7 still comes from the content.
        EXPECT_EQ(at("Back"), (engine::Vec3{c.x, 7, -9.47f})) << c.scene;
        // The content depth of 2 would have given -2.
        EXPECT_FLOAT_EQ(parallax().parallaxScales[0], 9.47f) << c.scene;  // taken after the placement
        EXPECT_EQ(at("Second"), (engine::Vec3{1, 1, -1})) << c.scene;
    }
    Level l;
    l.layers = {{"Back", -4, 7, 2}};
    load("Tutorial", l);
    EXPECT_EQ(at("Back"), (engine::Vec3{-4, 7, 2}));
}

TEST_F(Parallax, TheDelayedPlacementAfterAMoveInSalaP3) {
    Level l;
    l.layers = {{"Back", 0, 4, 0}};
    l.doors = {{"PD", false, 118.25f, -3.5f}};
    load("Matrix Fase 2 - Sala P3", l);
    // Entering the room has already placed the layer, so without this line the last check would
    // pass even if the delayed placement did nothing.
    object("Back").transform().setPosition(engine::Vec3{0, 4, 0});  // drifted off
    hub().setTransition(object("PD"));
    t->seconds(3.02);
    EXPECT_TRUE(parallax().coroutineIsRunning);
    EXPECT_EQ(at("Back"), (engine::Vec3{0, 4, 0}));
    t->seconds(0.1);
    EXPECT_FALSE(parallax().coroutineIsRunning);
    EXPECT_EQ(at("Back"), (engine::Vec3{118.3f, 4, -9.47f}));
}

TEST_F(Parallax, ElsewhereTheDelayedPlacementOnlyWaitsAndClearsItsMark) {
    Level l;
    l.layers = {{"Back", 0, 4, 1}};
    load("Tutorial", l);
    auto& smc = *object("SceneManagement").getComponent<SceneManagementController>();
    smc.startRoutine(parallax().delayPositionParallax(0.1f));
    // The mark is set as soon as the routine is started, before a frame has run.
    EXPECT_TRUE(parallax().coroutineIsRunning);
    t->seconds(0.15);
    EXPECT_FALSE(parallax().coroutineIsRunning);
    EXPECT_EQ(at("Back"), (engine::Vec3{0, 4, 1}));
}

TEST_F(Parallax, TheFinaleStepIsOnlyForTheFinale) {
    load("Tutorial", layered(60));
    moveCamera(1);
    parallax().backgroundPhase03();
    EXPECT_FALSE((*t)->log().contains("ENTROU NO METODO"));
    EXPECT_FLOAT_EQ(at("Far").x, 0);
    load("Matrix Fase 3", layered(60));
    moveCamera(1);
    // No frame runs between the camera's move and the check, so Far's step comes from this call
    // alone: (0 - 1) * 2 = -2.
    parallax().backgroundPhase03();
    EXPECT_TRUE((*t)->log().contains("ENTROU NO METODO"));
    EXPECT_FLOAT_EQ(at("Far").x, -2);
}

TEST_F(Parallax, ABackgroundTiedToTheCameraFollowsItsXEveryPhysicsStep) {
    Level l;
    l.extra.push_back({{"name", "Stars"},
                       {"position", vec(1, 2, 3)},
                       {"components", {{{"type", "ParallaxBackground"}, {"cameraTransform", "Main Camera"}, {"scrollSpeed", 0.5}}}}});
    load("Tutorial", l);
    EXPECT_TRUE((*t)->log().contains("INiciou o background"));
    moveCamera(10);
    t->frames(3);  // at least one physics step
    // The x is the camera's 10 times the scroll speed of 0.5. The object's own x of 1 is lost,
    // while its y and z stay.
    EXPECT_EQ(at("Stars"), (engine::Vec3{5, 2, 3}));
}

}  // namespace
