// The level gates in the scenes: armored doors hidden once opened, the P3 lamps, the sabotaged
// terminal's lamp, the server corridor's confiner after the machine room, the door and elevator
// cycles and the elevator's call button.
#include <gtest/gtest.h>

#include "engine/animation/Animator.hpp"
#include "engine/camera/CameraService.hpp"
#include "engine/camera/FollowCamera.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/DoorAnimationHandler.hpp"
#include "game/scenes/ElevatorAnimationHandler.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "tests/game/scenes/TransitionFixtures.hpp"

using namespace game;
using namespace transition_fixtures;

namespace {

constexpr const char* kCorridor = "Matrix Fase 2 - Corredor Principal";
constexpr const char* kMachineRoom = "Matrix Fase 2.1 - Sala de Máquinas";
constexpr const char* kServerCorridor = "Matrix Fase 2.1 - Corredor Sala Servidor";
constexpr const char* kElevatorRoom = "Matrix Fase 2 - Sala do Elevador";

json plain(const std::string& name) { return {{"name", name}}; }

struct Gates : ::testing::Test {
    std::unique_ptr<testing_support::TestEngine> t = engineWithHub();

    Game& hub() { return *Game::find(**t); }
    ScenarioData& flags() { return *hub().scenarioData; }
    SceneManagementController& smc() {
        return *(*t)->find("SceneManagement")->getComponent<SceneManagementController>();
    }
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = (*t)->findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) { return object(path).activeSelf(); }

    /// A level whose scene controller knows every armored-door piece and lamp, all shown.
    void load(const std::string& name, Level l = {}) {
        const char* pieces[] = {"OutOfArea_ArmoredDoor1",
                                "OutOfArea_ArmoredDoor2",
                                "OutOfArea_ArmoredDoor3",
                                "DialogueArmoredDoor1",
                                "DialogueArmoredDoor2",
                                "DialogueArmoredDoor3",
                                "ArmoredDoor1",
                                "ArmoredDoor2",
                                "ArmoredDoor3",
                                "P3LightOn",
                                "P3LightOff",
                                "TerminalOn",
                                "TerminalOff"};
        for (const char* p : pieces) l.extra.push_back(plain(p));
        json s = scene(l);
        for (json& o : s["objects"])
            if (o["name"] == "SceneManagement")
                for (const char* p : pieces) o["components"][0][p] = p;
        t->loadJson(name, s);
        t->frames(1);
    }
};

TEST_F(Gates, AnOpenedArmoredDoorIsGoneWithItsWarningAndZoneWheneverItsSceneIsEntered) {
    load(kCorridor);
    for (const char* p : {"ArmoredDoor1", "DialogueArmoredDoor1", "OutOfArea_ArmoredDoor1"}) EXPECT_TRUE(shown(p)) << p;

    // The blueprint minigame solved elsewhere: entering the corridor shows none of door 1.
    flags().ArmoredDoorLevel1 = true;
    load(kCorridor);
    for (const char* p : {"ArmoredDoor1", "DialogueArmoredDoor1", "OutOfArea_ArmoredDoor1"})
        EXPECT_FALSE(shown(p)) << p;
    // The machine room's doors are not this scene's to hide.
    flags().ArmoredDoorLevel2 = flags().ArmoredDoorLevel3 = true;
    load(kCorridor);
    EXPECT_TRUE(shown("ArmoredDoor2"));
    EXPECT_TRUE(shown("ArmoredDoor3"));

    // Nor is door 1 the machine room's, which hides 2 and 3 each by its own flag.
    flags().ArmoredDoorLevel3 = false;
    load(kMachineRoom);
    EXPECT_TRUE(shown("ArmoredDoor1"));
    for (const char* p : {"ArmoredDoor2", "DialogueArmoredDoor2", "OutOfArea_ArmoredDoor2"})
        EXPECT_FALSE(shown(p)) << p;
    for (const char* p : {"ArmoredDoor3", "DialogueArmoredDoor3", "OutOfArea_ArmoredDoor3"}) EXPECT_TRUE(shown(p)) << p;
    smc().unlockArmoredDoor("ArmoredDoor3");
    EXPECT_TRUE(flags().ArmoredDoorLevel3);
    t->frames(1);
    for (const char* p : {"ArmoredDoor3", "DialogueArmoredDoor3", "OutOfArea_ArmoredDoor3"})
        EXPECT_FALSE(shown(p)) << p;

    // Any other scene keeps every piece, whatever the flags.
    load(kElevatorRoom);
    for (const char* p : {"ArmoredDoor1", "ArmoredDoor2", "ArmoredDoor3"}) EXPECT_TRUE(shown(p)) << p;
}

TEST_F(Gates, ArmoredDoorTwoSwitchesTheTerminalLampAtOnceAndOtherNamesChangeNothing) {
    load(kMachineRoom);
    smc().unlockArmoredDoor("ArmoredDoor");
    smc().unlockArmoredDoor("armoreddoor2");
    EXPECT_FALSE(flags().ArmoredDoorLevel1 || flags().ArmoredDoorLevel2 || flags().ArmoredDoorLevel3);
    EXPECT_TRUE(shown("TerminalOn"));

    smc().unlockArmoredDoor("ArmoredDoor2");
    EXPECT_TRUE(flags().ArmoredDoorLevel2);
    EXPECT_FALSE(shown("TerminalOn"));  // in the same call, not a frame later
    EXPECT_TRUE(shown("TerminalOff"));
    EXPECT_TRUE(shown("ArmoredDoor2"));
    t->frames(1);
    EXPECT_FALSE(shown("ArmoredDoor2"));

    // Doors 1 and 3 leave the terminal alone.
    load(kMachineRoom);
    smc().unlockArmoredDoor("ArmoredDoor1");
    smc().unlockArmoredDoor("ArmoredDoor3");
    EXPECT_TRUE(flags().ArmoredDoorLevel1 && flags().ArmoredDoorLevel3);
    EXPECT_TRUE(shown("TerminalOn"));
    EXPECT_TRUE(shown("TerminalOff"));
}

TEST_F(Gates, TheP3LampsFollowTheirGateInTheMainCorridorOnly) {
    load(kCorridor);
    EXPECT_FALSE(shown("P3LightOn"));
    EXPECT_TRUE(shown("P3LightOff"));
    flags().P3_Lab = true;
    smc().updateDoorLights();
    EXPECT_TRUE(shown("P3LightOn"));
    EXPECT_FALSE(shown("P3LightOff"));

    // A continue into the corridor with the gate open starts with the lamp lit.
    load(kCorridor);
    EXPECT_TRUE(shown("P3LightOn"));
    EXPECT_FALSE(shown("P3LightOff"));
    // Elsewhere the same objects are left as the level has them.
    load(kServerCorridor);
    EXPECT_TRUE(shown("P3LightOn"));
    EXPECT_TRUE(shown("P3LightOff"));
}

TEST_F(Gates, FromTheMachineRoomTheServerCorridorStartsInItsFourthShapeWhateverWasAskedOnceOnly) {
    Level corridor;
    corridor.confiners = {{"Confiner 1", 0, 0, 40, 20},
                          {"Confiner 2", 50, 0, 40, 20},
                          {"Confiner 3", 100, 0, 40, 20},
                          {"Confiner 4", 200, 0, 40, 20}};
    auto fence = [&] {
        engine::FollowCamera* cam = engine::CameraService::of(**t).liveFollowCamera();
        return cam && cam->boundingShape ? cam->boundingShape->gameObject().name() : std::string();
    };
    load(kMachineRoom);
    EXPECT_TRUE(hub().needToChangeConfinerOnServerRoom);
    hub().ConfinerInUse = "Confiner 2";
    load(kServerCorridor, corridor);
    EXPECT_EQ(fence(), "Confiner 4");
    EXPECT_EQ(hub().ConfinerInUse, "Confiner 4");
    EXPECT_FALSE(hub().needToChangeConfinerOnServerRoom);

    // A later entry from elsewhere takes the shape its transition named.
    hub().ConfinerInUse = "Confiner 1";
    load(kServerCorridor, corridor);
    EXPECT_EQ(fence(), "Confiner 1");
}

TEST_F(Gates, DoorAndElevatorCyclesOpenAndShutAfterTheirTimeEachCallItsOwn) {
    Level l;
    l.extra.push_back({{"name", "P3"}, {"components", {{{"type", "Animator"}}, {{"type", "DoorAnimationHandler"}}}}});
    l.extra.push_back({{"name", "Elevador1"},
                       {"components",
                        {{{"type", "Animator"}},
                         {{"type", "ElevatorAnimationHandler"}, {"ButtonOn", "Lit"}, {"ButtonOff", "Unlit"}}}}});
    l.extra.push_back(plain("Lit"));
    l.extra.push_back(plain("Unlit"));
    load(kCorridor, l);
    auto* door = object("P3").getComponent<DoorAnimationHandler>();
    auto* elevator = object("Elevador1").getComponent<ElevatorAnimationHandler>();
    auto open = [&](const char* o) { return object(o).getComponent<engine::Animator>()->getBool("Open"); };

    door->startDoorAnimationHandler(2);
    t->seconds(1);
    door->startDoorAnimationHandler(2);  // a second use while open: its own cycle
    elevator->startElevatorAnimationHandler(0.5f);
    EXPECT_TRUE(open("P3"));
    EXPECT_TRUE(open("Elevador1"));
    t->seconds(0.6);
    EXPECT_FALSE(open("Elevador1"));
    t->seconds(0.5);
    EXPECT_FALSE(open("P3"));  // the first cycle shut it at 2 s
    door->startDoorAnimationHandler(2);
    EXPECT_TRUE(open("P3"));
    t->seconds(1.0);
    EXPECT_FALSE(open("P3"));  // ...and the second one's end shuts it again at 3 s

    // The call button shows the elevator's gate, every frame.
    EXPECT_FALSE(shown("Lit"));
    EXPECT_TRUE(shown("Unlit"));
    flags().Elevator1 = true;
    t->frames(1);
    EXPECT_TRUE(shown("Lit"));
    EXPECT_FALSE(shown("Unlit"));
    elevator->updateElevatorButton(false);
    EXPECT_FALSE(shown("Lit"));
    EXPECT_TRUE(shown("Unlit"));
}

TEST_F(Gates, TheFlagsAreSetByTheirNamesOnlyAndANewGameClearsThem) {
    load(kCorridor);
    ScenarioData& f = flags();
    for (const char* other : {"Terminal", "terminalsalap2", "B-S Nivel 1", "ArmoredDoor1", ""})
        f.authorizeAssetByName(other);
    f.authorizeArmoredDoor("B-S Nível 1");
    EXPECT_FALSE(f.tutorialDoor || f.P3_Lab || f.Elevator1 || f.PuzzleDoor || f.ArmoredDoorLevel1 ||
                 f.ArmoredDoorLevel2 || f.ArmoredDoorLevel3 || f.DoorToPhase03);
    struct Case {
        const char* name;
        bool ScenarioData::*flag;
    };
    for (Case c : {Case{"TerminalSalaP2", &ScenarioData::P3_Lab}, Case{"TerminalSalaL2", &ScenarioData::Elevator1},
                   Case{"TutorialComputer", &ScenarioData::tutorialDoor},
                   Case{"Terminal Servidor", &ScenarioData::DoorToPhase03},
                   Case{"B-S Nível 1", &ScenarioData::ArmoredDoorLevel1}}) {
        f.authorizeAssetByName(c.name);
        EXPECT_TRUE(f.*c.flag) << c.name;
    }
    f.authorizePuzzleDoor();
    f.authorizeArmoredDoor("ArmoredDoor2");
    f.authorizeArmoredDoor("ArmoredDoor3");
    hub().resetGameClass();
    EXPECT_FALSE(f.tutorialDoor || f.P3_Lab || f.Elevator1 || f.PuzzleDoor || f.ArmoredDoorLevel1 ||
                 f.ArmoredDoorLevel2 || f.ArmoredDoorLevel3 || f.DoorToPhase03);
}

TEST_F(Gates, RestartLevelReloadsTheSceneAfterItsTimeInRealTimeEvenWhilePaused) {
    load(kCorridor);
    object("P3LightOff").setActive(false);
    hub().PauseGame();
    smc().restartLevel(3);
    t->seconds(2.9);
    EXPECT_FALSE(shown("P3LightOff"));
    t->seconds(0.2);
    EXPECT_EQ((*t)->activeSceneName(), kCorridor);
    EXPECT_TRUE(shown("P3LightOff"));  // the scene as its file has it
}

}  // namespace

// Using a door or the elevator, the player sees it open before the screen darkens, and the
// screen is black before it closes and the move happens; a passage darkens at once. Played in
// the shipped corridor, with the calls the player's contact makes.
TEST(DoorRide, TheOpeningIsSeenBeforeTheFadeWhichIsBlackBeforeTheDoorsCloseAndTheMove) {
    struct Case {
        const char* door;
        bool opens;
    };
    for (Case c : {Case{"Level/Hall/Elevador1", true}, Case{"Level/Hall/P1", true},
                   Case{"Level/Hall/TransicaoFase02-Parte02", false}}) {
        SCOPED_TRACE(c.door);
        testing_support::TestEngine t(GAME_CONTENT_DIR);
        ASSERT_TRUE(t->loadSceneNow(kCorridor));
        t.frames(30);
        Game& hub = *Game::find(*t);
        engine::GameObject& door = *t->find(c.door);
        auto& fade = *t->find("FadeCanvas/Fade")->getComponent<engine::Image>();
        engine::Vec2 start = hub.player->transform().position().xy();
        if (auto* e = door.getComponent<ElevatorAnimationHandler>()) e->startElevatorAnimationHandler(2);
        if (auto* d = door.getComponent<DoorAnimationHandler>()) d->startDoorAnimationHandler(2);
        hub.setTransition(door);
        t.seconds(0.2);
        if (!c.opens) {
            EXPECT_GT(fade.color.a, 0.1f) << "nothing to show: it darkens at once";
            continue;
        }
        auto* doors = door.getComponent<engine::Animator>();
        t.seconds(0.6);
        EXPECT_EQ(doors->currentState(), "Open");
        EXPECT_EQ(fade.color.a, 0.0f) << "the open doors are seen in full";
        t.seconds(1.1);
        EXPECT_EQ(fade.color.a, 1.0f) << "black before the doors close";
        EXPECT_EQ(doors->currentState(), "Open");
        EXPECT_EQ(t->activeSceneName(), kCorridor);
        EXPECT_EQ(hub.player->transform().position().xy(), start);
        t.seconds(1.2);
        EXPECT_TRUE(t->activeSceneName() != kCorridor || hub.player->transform().position().xy() != start)
            << "the move comes at its time";
    }
}
