// The camera target's follow and temporary speed, the decaying shake and the confiner swap.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/FollowCamera.hpp"
#include "engine/physics/Collider.hpp"
#include "game/camera/ConfinerController.hpp"
#include "game/camera/FollowCameraHandler.hpp"
#include "game/camera/ShakeCamera.hpp"
#include "game/core/Game.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "tests/game/scenes/TransitionFixtures.hpp"

using namespace game;
using namespace transition_fixtures;

namespace {

// The fixture keeps one engine and its hub for a whole test. The hub outlives scene loads, so
// tests set its fields, such as RespawnPosition or ConfinerInUse, before load() and the next scene
// starts from them.
struct CameraHandlers : ::testing::Test {
    std::unique_ptr<testing_support::TestEngine> t = engineWithHub();

    // The player starts at the origin.
    CameraHandlers() { hub().RespawnPosition = {0, 0}; }
    // Swaps in a scene built from the level. The name matters as well as the objects: the confiner
    // looks for its camera only under a level's name, so the default is one.
    void load(const Level& level, const std::string& name = "Matrix Fase 2 - Corredor Principal") {
        t->loadJson(name, scene(level));
    }
    // The first star opens the unique_ptr, the second is the TestEngine's own and gives the
    // engine. The hub is looked up anew on each call, so no test holds on to it across a load.
    Game& hub() { return *Game::find(**t); }
    engine::GameObject& object(const char* path) {
        engine::GameObject* o = (*t)->findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    FollowCameraHandler& target() { return *object("CameraTarget").getComponent<FollowCameraHandler>(); }
    engine::FollowCamera& vcam() { return *object("CM vcam1").getComponent<engine::FollowCamera>(); }
    ConfinerController& confiner() { return *object("SceneManagement").getComponent<ConfinerController>(); }
};

TEST_F(CameraHandlers, TheTargetStartsOnThePlayerAndRegistersWithTheHub) {
    hub().RespawnPosition = {12, -3};
    load(Level{});
    // Read before any frame has run: the registration and the default speed are there once the
    // load returns, while the object to follow is checked only after a frame.
    EXPECT_EQ(hub().followCameraHandler.get(), &target());
    EXPECT_FLOAT_EQ(target().speedFollowCamera, 5);  // the default speed from creation
    t->frames(1);
    EXPECT_EQ(target().gameObjectToFollow.get(), &object("Player"));
    EXPECT_EQ(object("CameraTarget").transform().position(), (engine::Vec3{12, -3, 0}));
}

TEST_F(CameraHandlers, TheTargetNeverOvershootsWhateverTheSpeed) {
    for (float speed : {1.0f, 7.0f, 1000.0f, 1e9f}) {
        Level l;
        l.followSpeed = speed;
        // The boss stands at z 4 so the check on p.z below means something: the target follows in
        // x and y and keeps its own depth of 0.
        l.extra.push_back({{"name", "Boss"}, {"position", vec(6, 8, 4)}});
        load(l);
        t->frames(1);
        // Asked after the first frame, when the target already stands on the player, so the path
        // begins at the origin and is 10 units long.
        hub().changeGameobjectFollowCamera(&object("Boss"));
        engine::Vec2 goal{6, 8};
        float before = engine::distance(object("CameraTarget").transform().position().xy(), goal);
        // At 60 frames a second the slowest case, speed 1, needs 600 frames for the 10 units; 60
        // more are to spare. At 1e9 a single unclamped step would be about 17 million units.
        for (int i = 0; i < 660; ++i) {
            t->frames(1);
            engine::Vec3 p = object("CameraTarget").transform().position();
            float now = engine::distance(p.xy(), goal);
            // On the straight line from the player at the origin, never beyond the goal.
            ASSERT_LE(now, before + 1e-4f) << speed;
            ASSERT_LE(p.x, 6 + 1e-4f) << speed;
            ASSERT_LE(p.y, 8 + 1e-4f) << speed;
            // The cross product of the position and the goal, zero anywhere on the line through
            // both: halfway, at (3, 4), it is 3 * 8 - 4 * 6 = 0. A target moving each axis at its
            // own pace would leave it.
            ASSERT_NEAR(p.x * 8 - p.y * 6, 0, 1e-2f) << speed;
            ASSERT_EQ(p.z, 0) << speed;
            before = now;
        }
        // Exact equality on purpose: the last step must land on the goal itself, not stop near it
        // or swing around it.
        EXPECT_EQ(object("CameraTarget").transform().position(), (engine::Vec3{6, 8, 0})) << speed;
    }
}

TEST_F(CameraHandlers, OneFrameMovesSpeedTimesFrameTime) {
    Level l;
    l.followSpeed = 6;
    // Far enough that the goal is not reached in the test, so the distance covered depends on the
    // speed alone.
    l.extra.push_back({{"name", "Far"}, {"position", vec(100, 0)}});
    load(l);
    t->frames(1);
    hub().changeGameobjectFollowCamera(&object("Far"));
    t->frames(30);
    // 6 units a second over 30 frames of 1/60 s make 3 units.
    EXPECT_NEAR(object("CameraTarget").transform().position().x, 3.0f, 1e-3f);
}

TEST_F(CameraHandlers, ASecondTemporarySpeedRequestIsIgnored) {
    load(Level{});
    t->frames(1);
    FollowCameraHandler& f = target();
    // The first request runs from 0 to 2 s. The next one comes at 1 s and asks for 5 s, so it
    // would last until 6 s if it replaced or extended the first.
    f.temporaryFollowCameraSpeed(2);
    EXPECT_TRUE(f.coroutineIsRunning);
    EXPECT_FLOAT_EQ(f.speedFollowCamera, 20);
    t->seconds(1);
    f.temporaryFollowCameraSpeed(5);
    // Now at 1.95 s, just inside the first period; the next step goes to 2.05 s, just past it.
    t->seconds(0.95);
    EXPECT_FLOAT_EQ(f.speedFollowCamera, 20);
    t->seconds(0.1);  // the first period's end, not the second's
    EXPECT_FLOAT_EQ(f.speedFollowCamera, 5);
    EXPECT_FALSE(f.coroutineIsRunning);
    // On to 6.05 s, past the moment a second period begun at 1 s would have ended, so a late
    // change of speed by it would show here.
    t->seconds(4);
    EXPECT_FLOAT_EQ(f.speedFollowCamera, 5);
    f.temporaryFollowCameraSpeed(1);  // once over, a new request is taken
    EXPECT_FLOAT_EQ(f.speedFollowCamera, 20);
}

TEST_F(CameraHandlers, AShakeFadesToZeroInItsTimeAndStaysZero) {
    load(Level{});
    t->frames(1);
    EXPECT_EQ(hub().shakeCamera.get(), object("CM vcam1").getComponent<ShakeCamera>());
    EXPECT_EQ(vcam().amplitudeGain, 0);  // never started: no shake
    hub().StartshakeCamera(5, 1);
    EXPECT_FLOAT_EQ(vcam().amplitudeGain, 5);
    t->seconds(0.5);
    // The fade is linear: half of the one second leaves half of 5.
    EXPECT_NEAR(vcam().amplitudeGain, 2.5f, 0.01f);
    float last = vcam().amplitudeGain;
    // These 29 frames and the one after the loop complete the 60 frames of the shake. The gain may
    // not rise in any of them.
    for (int i = 0; i < 29; ++i) {
        t->frames(1);
        ASSERT_LE(vcam().amplitudeGain, last);
        last = vcam().amplitudeGain;
    }
    t->frames(1);
    // A small tolerance here, since sixty float steps need not sum to exactly the whole second.
    // From the next frame on the gain must be exactly 0, neither a remainder nor a value below
    // zero.
    EXPECT_NEAR(vcam().amplitudeGain, 0, 1e-4f);
    for (int i = 0; i < 120; ++i) {
        t->frames(1);
        ASSERT_EQ(vcam().amplitudeGain, 0);
    }
}

TEST_F(CameraHandlers, AHitDuringAShakeRestartsIt) {
    load(Level{});
    t->frames(1);
    hub().StartshakeCamera(5, 1);
    t->seconds(0.5);
    hub().StartshakeCamera(5, 1);
    EXPECT_FLOAT_EQ(vcam().amplitudeGain, 5);
    t->seconds(0.75);  // 1.25 s after the first hit: the first shake would be over
    // Counted from the second hit: 5 * (1 - 0.75) = 1.25. The restart takes the full strength and
    // the full time again, rather than adding to what was left.
    EXPECT_NEAR(vcam().amplitudeGain, 1.25f, 0.01f);
    t->seconds(0.3);
    EXPECT_EQ(vcam().amplitudeGain, 0);
}

TEST_F(CameraHandlers, ShakeIsHeldWhilePaused) {
    load(Level{});
    t->frames(1);
    hub().StartshakeCamera(4, 2);
    t->seconds(1);
    hub().PauseGame();
    // About 2 of the 4 is left, with one second to go. The frames keep running during the pause,
    // so a fade that ignored it would be over within the 3 s; after the resume 1.1 s covers the
    // remaining second.
    float held = vcam().amplitudeGain;
    t->seconds(3);
    EXPECT_FLOAT_EQ(vcam().amplitudeGain, held);
    hub().ResumeGame();
    t->seconds(1.1);
    EXPECT_EQ(vcam().amplitudeGain, 0);
}

TEST_F(CameraHandlers, HubFacadesWithoutTheirTargetsDoNothing) {
    // A scene with the hub alone, so neither the shake nor the follow handler registers. The calls
    // below pass by returning and by letting the next frames run.
    t->loadJson("Matrix Fase 2 - Corredor Principal", {{"objects", {{{"name", "Game"}, {"template", "Game"}}}}});
    t->frames(1);
    EXPECT_FALSE(hub().shakeCamera);
    EXPECT_FALSE(hub().followCameraHandler);
    hub().StartshakeCamera(5, 1);
    hub().changeGameobjectFollowCamera(nullptr);
    t->frames(2);
}

TEST_F(CameraHandlers, ApplyingAConfinerRecordsItsNameAndReapplyingIsHarmless) {
    Level l;
    // Each entry gives a name, a centre and a size. "Confiner 1" is 30 wide around x 100, so its
    // bounds run from 85 to 115.
    l.confiners = {{"Confiner", 0, 0, 40, 20}, {"Confiner 1", 100, 0, 30, 20}};
    load(l);
    t->frames(1);
    ConfinerController& c = confiner();
    EXPECT_EQ(c.virtualCamera.get(), &vcam());
    auto* shape = object("Confiner 1").getComponent<engine::Collider>();
    // The second round applies the shape already in use and expects the very same state.
    for (int i = 0; i < 2; ++i) {
        c.setBoundingShape(shape);
        t->frames(1);
        EXPECT_EQ(c.ConfinerInUse, "Confiner 1");
        EXPECT_EQ(vcam().boundingShape.get(), shape);
        engine::Rect r;
        ASSERT_TRUE(vcam().confinerBounds(r));
        EXPECT_FLOAT_EQ(r.min.x, 85);
        EXPECT_FLOAT_EQ(r.max.x, 115);
    }
    // A shape that grew is read again once the cache is reset.
    shape->setSize({50, 20});
    c.resetConfinerCachePath();
    engine::Rect r;
    ASSERT_TRUE(vcam().confinerBounds(r));
    // The new width of 50 around x 100 puts the right edge at 100 + 25.
    EXPECT_FLOAT_EQ(r.max.x, 125);

    // An index past the end or below zero is refused with false, and a null shape is ignored;
    // after all three the name in use is still the last one applied.
    EXPECT_FALSE(c.applyConfinerAt(7));
    EXPECT_FALSE(c.applyConfinerAt(-1));
    c.setBoundingShape(nullptr);
    EXPECT_EQ(c.ConfinerInUse, "Confiner 1");
    EXPECT_TRUE((*t)->log().contains("List_Of_Confiners has no shape at index 7"));
}

TEST_F(CameraHandlers, TheShapeTheCameraStartsInIsTheConfinerInUseUnlessTheHubAsksForAListedOne) {
    Level l;
    l.confiners = {{"Confiner", 0, 0, 40, 20}, {"Confiner 1", 100, 0, 30, 20}};
    // The camera's first component is given the name of a starting shape, as plain text to be
    // resolved when the scene loads.
    json level = scene(l);
    for (auto& o : level["objects"])
        if (o["name"] == "CM vcam1") o["components"][0]["boundingShapeName"] = "Confiner";
    struct Case {
        const char* asked;
        const char* inUse;
    };
    // A new game asks for none; an arrival names its side's; a stale save names one not here.
    for (Case c : {Case{"", "Confiner"}, Case{"Confiner 1", "Confiner 1"}, Case{"Confiner 9", "Confiner"}}) {
        SCOPED_TRACE(c.asked);
        // Set before the load, since the confiner settles the question during it. The hub must
        // hold the final name before the first frame because the scene start writes it into the
        // save.
        hub().ConfinerInUse = c.asked;
        t->loadJson("Tutorial", level);
        EXPECT_EQ(hub().ConfinerInUse, c.inUse) << "before the scene start saves";
        t->frames(1);
        EXPECT_EQ(confiner().ConfinerInUse, c.inUse);
        EXPECT_EQ(hub().ConfinerInUse, c.inUse);
        // The camera may hold the shape itself or still only its name, so whichever it has is
        // compared.
        EXPECT_EQ(vcam().boundingShape ? vcam().boundingShape->gameObject().name() : vcam().boundingShapeName, c.inUse);
    }
    EXPECT_TRUE((*t)->log().contains("no confiner named \"Confiner 9\""));
}

TEST(ConfinerOfTheTutorial, TheSavesOfANewGameNameTheConfinerTheCameraIsIn) {
    testing_support::TestEngine t(GAME_CONTENT_DIR);
    ASSERT_TRUE(t->loadSceneNow("Tutorial"));
    t.frames(2);
    auto saved = SaveSystem::loadGame(*t);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Confiner, "Confiner") << "the save of the scene start";

    // A passage inside the Tutorial keeps the confiner, and saves it again.
    Game& hub = *Game::find(*t);
    hub.setTransition(*t->find("Level/Passagem A"));
    // Long enough for the passage to finish and save. The saved position is then compared with the
    // hub's current one, which ties the file to the state after the passage.
    t.seconds(3.2);
    saved = SaveSystem::loadGame(*t);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->respawnPosition, hub.RespawnPosition);
    EXPECT_EQ(saved->Confiner, "Confiner");
}

// A teleport of the player (the respawn after a death, a passage inside the scene) puts the view
// on the player in the frame it happens, not after a pan across the level.
TEST(CameraOfTheTutorial, ARespawnOrAPassageShowsThePlayerAtOnce) {
    struct Case {
        const char* what;
        bool death;
    };
    // Each case gets an engine of its own, so the death of the first leaves nothing behind for the
    // second.
    for (Case c : {Case{"respawn", true}, Case{"passage", false}}) {
        SCOPED_TRACE(c.what);
        testing_support::TestEngine t(GAME_CONTENT_DIR);
        ASSERT_TRUE(t->loadSceneNow("Tutorial"));
        t.frames(30);
        Game& hub = *Game::find(*t);
        PlayerController& player = *hub.player;
        auto& vcam = *t->find("CameraRig/CM vcam1")->getComponent<engine::FollowCamera>();
        // In the first stretch, far from where either teleport lands, the camera settled there.
        player.transform().setPosition(engine::Vec3{20, player.transform().position().y, 0});
        hub.resetPlayerPosition();
        t.seconds(6);
        ASSERT_NEAR(vcam.transform().position().x, 20, 0.1f);

        if (c.death) {
            // Damage equal to the whole life kills with one hit. The loop then steps frame by
            // frame and stops in the first frame where the player is alive again.
            player.playerHasDamaged(false, player.getComponent<PlayerHealthController>()->Life);
            while (player.health->isPlayerDead()) t.frames(1);
        } else {
            hub.setTransition(*t->find("Level/Passagem A"));
            // Taken after the passage is asked for and before it moves the player, so the loop
            // ends in the very frame of the teleport.
            engine::Vec2 from = player.transform().position().xy();
            while (player.transform().position().xy() == from) t.frames(1);
        }
        engine::Vec2 at = player.transform().position().xy();
        ASSERT_GT(std::abs(at.x - 20), 15) << "the teleport lands far from where the player was";
        // Read before any further frame. A camera that panned would still be near x 20 here and
        // only later reach the place it is compared with after 3 s.
        float now = vcam.transform().position().x;
        t.seconds(3);
        EXPECT_NEAR(now, vcam.transform().position().x, 0.05f) << "the view was where it settles";
        // orthographicSize is half the view's height, so times 16/9 it is half the width on a 16:9
        // screen: a size of 5 would show about 8.9 units to each side. The player need not be at
        // the centre.
        EXPECT_LT(std::abs(now - at.x), vcam.orthographicSize * 16.0f / 9.0f) << "the player is in view";
    }
}

TEST_F(CameraHandlers, TheConfinerLooksForTheCameraOnlyInLevels) {
    for (const char* scene : {"Menu", "Intro Novo Jogo", "Creditos", "Tutorial"}) {
        // The same objects every time; only the scene's name differs, so the name alone decides
        // whether the camera and its confiner are looked up.
        load(Level{}, scene);
        bool level = std::string(scene) == "Tutorial";
        EXPECT_EQ(bool(confiner().virtualCamera), level) << scene;
        EXPECT_EQ(bool(confiner().confiner), level) << scene;
    }
    // In a level the camera is found by its object's name. Under another name the reference stays
    // empty and the log says what was looked for.
    json renamed = scene(Level{});
    for (auto& o : renamed["objects"])
        if (o["name"] == "CM vcam1") o["name"] = "Some Camera";
    t->loadJson("Tutorial", renamed);
    EXPECT_FALSE(confiner().virtualCamera);
    EXPECT_TRUE((*t)->log().contains("no FollowCamera on an object named \"CM vcam1\""));
}

}  // namespace
