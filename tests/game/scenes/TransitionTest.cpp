// Doors and passages: moves inside a scene (fade, spawn point, confiner, save) and scene changes
// (fade, target scene, requested confiner restored by name at the next start).
#include <gtest/gtest.h>

#include "engine/animation/Animator.hpp"
#include "engine/camera/Camera.hpp"
#include "engine/camera/CameraService.hpp"
#include "engine/camera/FollowCamera.hpp"
#include "engine/physics/Collider.hpp"
#include "game/camera/ConfinerController.hpp"
#include "game/core/Game.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/input/InputController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "tests/game/scenes/TransitionFixtures.hpp"

using namespace game;
using namespace transition_fixtures;

namespace {

// Plays doors of small code-built levels through the hub's setTransition and steps the clock to
// just before and just after each phase. The hub outlives scene loads, so a test writes
// RespawnPosition and ConfinerInUse to it first and then loads a level that starts from them. A
// move inside a scene places the player about 3 s after the door and ends about half a second
// later; a scene change loads its target at about 3 s instead. Results are read from the player,
// the camera's bounding shape, the hub, the log and the saved game.
constexpr const char* kCorridor = "Matrix Fase 2 - Corredor Principal";
constexpr const char* kMachineRoom = "Matrix Fase 2.1 - Sala de Máquinas";
constexpr const char* kServerCorridor = "Matrix Fase 2.1 - Corredor Sala Servidor";

// The engine is built by the member initialiser, so the hub already exists when the constructor
// body writes the respawn position to it. Loading is left to the tests, which can still change hub
// values before the level reads them.
struct Transitions : ::testing::Test {
    std::unique_ptr<testing_support::TestEngine> t = engineWithHub();

    // Where the player starts in each level.
    Transitions() { hub().RespawnPosition = {8, 0}; }
    // Runs one frame after loading so that the scene start has been applied before a test looks:
    // the requested confiner is on the camera and the player stands at the respawn position.
    void load(const std::string& name, const Level& level) {
        t->loadJson(name, scene(level));
        t->frames(1);
    }
    Game& hub() { return *Game::find(**t); }
    // Looked up anew on each call, because a load replaces the scene's objects and a kept
    // reference would belong to the old scene.
    SceneManagementController& smc() {
        return *(*t)->find("SceneManagement")->getComponent<SceneManagementController>();
    }
    engine::GameObject& object(const char* path) {
        engine::GameObject* o = (*t)->findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    engine::Vec3 playerAt() { return object("Player").transform().position(); }
    // Reads the animator's flag and not the picture, so it changes when the controller sets or
    // clears it, however long the fade itself takes to draw.
    bool dark() { return object("Fade").getComponent<engine::Animator>()->getBool("Fade"); }
    /// The name of the shape the live follow camera is fenced by ("" for none).
    std::string fence() {
        // Compares by object name, since the shape pointers differ from one load to the next. A
        // missing live camera and a camera without a shape give the same answer.
        engine::FollowCamera* cam = engine::CameraService::of(**t).liveFollowCamera();
        if (!cam || !cam->boundingShape) return "";
        return cam->boundingShape->gameObject().name();
    }
    // Goes through the save system, so a test checks what a later game would load and not the
    // values the hub holds in memory.
    std::optional<GameData> save() { return SaveSystem::loadGame(**t); }
};

// P1 and P1-1 lead to opposite shapes: x 120 lies in "Confiner 1", which spans 100 to 140, and x
// 10 lies in "Confiner", which spans 0 to 40. P3 is the one door that leaves the scene.
Level corridor() {
    Level l;
    l.doors = {{"P1", false, 120, 2}, {"P1-1", false, 10, 1}, {"P3", true, 118.25f, -3.5f}};
    l.confiners = {{"Confiner", 20, 5, 40, 20}, {"Confiner 1", 120, 5, 40, 20}};
    return l;
}

TEST_F(Transitions, P1MovesThePlayerFencesIntoConfinerOneSavesAndP1_1ComesBackToConfinerZero) {
    hub().ConfinerInUse = "Confiner";
    load(kCorridor, corridor());
    EXPECT_EQ(fence(), "Confiner");  // restored by name at the scene start
    // Counted after the load, so save lines already in the log are not taken for the door's own
    // save.
    int savesAtStart = (*t)->log().count("Savou o jogo");

    hub().setTransition(object("P1"));
    EXPECT_TRUE(smc().isInTransition);
    EXPECT_FLOAT_EQ(hub().RespawnPosition.x, 120);
    // The move comes at about 3 s. This stops just short of it, and the next 0.15 s reaches 3.05
    // s, which pins the move between the two.
    t->seconds(2.9);
    EXPECT_TRUE(dark());
    EXPECT_FLOAT_EQ(playerAt().x, 8);  // still fading
    t->seconds(0.15);
    EXPECT_EQ(playerAt(), (engine::Vec3{120, 2, 0}));
    EXPECT_EQ(fence(), "Confiner 1");
    EXPECT_EQ(hub().ConfinerInUse, "Confiner 1");
    EXPECT_EQ((*t)->log().count("Savou o jogo"), savesAtStart + 1);
    auto saved = save();
    ASSERT_TRUE(saved);
    EXPECT_FLOAT_EQ(saved->respawnPosition.x, 120);
    EXPECT_FLOAT_EQ(saved->respawnPosition.y, 2);
    EXPECT_EQ(saved->Confiner.value_or("?"), "Confiner 1");
    EXPECT_EQ(saved->EnumGameScenes, "CorredorPrincipal");
    // The camera is held inside the new shape at once, though its target is still far behind.
    engine::Rect view = engine::Camera::main(**t)->viewRect();
    // The shape is centred at 120 and 40 wide, so the view must lie between 100 and 140; the small
    // margin is for float rounding.
    EXPECT_GE(view.min.x, 100 - 1e-3f);
    EXPECT_LE(view.max.x, 140 + 1e-3f);

    // 3.45 s after the door the screen is still dark, and at 3.6 s the move is over. Tests that
    // need a whole move therefore wait 3.6 s.
    t->seconds(0.4);
    EXPECT_TRUE(dark());  // dark another half second
    EXPECT_TRUE(smc().isInTransition);
    t->seconds(0.15);
    EXPECT_FALSE(dark());
    EXPECT_FALSE(smc().isInTransition);

    hub().setTransition(object("P1-1"));
    t->seconds(3.6);
    EXPECT_EQ(playerAt(), (engine::Vec3{10, 1, 0}));
    EXPECT_EQ(fence(), "Confiner");
    EXPECT_EQ(save()->Confiner.value_or("?"), "Confiner");
    EXPECT_FALSE(smc().isInTransition);
}

// The second door is used 1 s into the first move. RespawnPosition must stay at 120 and not become
// 10, since it is set as soon as a door is accepted.
TEST_F(Transitions, ASecondDoorDuringAnInSceneMoveIsIgnored) {
    load(kCorridor, corridor());
    hub().setTransition(object("P1"));
    t->seconds(1);
    hub().setTransition(object("P1-1"));
    EXPECT_FLOAT_EQ(hub().RespawnPosition.x, 120);
    t->seconds(2.6);
    EXPECT_EQ(playerAt(), (engine::Vec3{120, 2, 0}));
    EXPECT_EQ(fence(), "Confiner 1");
    EXPECT_FALSE(smc().isInTransition);
    // Longer than a whole move, so a second door that had been queued instead of dropped would
    // show up here.
    t->seconds(4);  // no second move follows
    EXPECT_EQ(playerAt(), (engine::Vec3{120, 2, 0}));
    EXPECT_EQ(fence(), "Confiner 1");
}

TEST_F(Transitions, DoorsNotListedOrWithoutTransitionObjectDoNothing) {
    Level l = corridor();
    // Extra objects are not entered in the controller's Transitions list, so these two have the
    // component but no spawn point. "Plain" is the reverse kind of failure: it has no component at
    // all, and that is logged.
    l.extra.push_back({{"name", "Stray"}, {"components", {{{"type", "TransitionObject"}}}}});
    l.extra.push_back({{"name", "StrayElevator"},
                       {"components", {{{"type", "TransitionObject"}, {"isInAnotherScene", true}}}}});
    l.extra.push_back({{"name", "Plain"}});
    hub().RespawnPosition = {1, 1};
    load(kCorridor, l);
    int saves = (*t)->log().count("Savou o jogo");
    for (const char* door : {"Stray", "StrayElevator", "Plain"}) hub().setTransition(object(door));
    EXPECT_TRUE((*t)->log().contains("setTransition: \"Plain\" has no TransitionObject"));
    EXPECT_FALSE(smc().isInTransition);
    // Outlasts both the 3 s fade and a whole move, so a late effect of the three doors would be
    // caught by the checks below.
    t->seconds(4);
    EXPECT_FALSE(dark());
    EXPECT_EQ(hub().RespawnPosition, (engine::Vec2{1, 1}));
    EXPECT_EQ((*t)->log().count("Savou o jogo"), saves);
    EXPECT_EQ((*t)->activeSceneName(), kCorridor);
    EXPECT_FLOAT_EQ(playerAt().x, 1);
}

TEST_F(Transitions, AnInSceneMoveCancelsTheWalkTappedBeforeIt) {
    load(kCorridor, corridor());
    // A tap far along the floor, and the door used before the player got there.
    object("Player").getComponent<PlayerController>()->clickPositionBefore = {135, 2};
    // Both click positions are set directly in place of a real tap. The goal at 135 lies beyond
    // the spawn point at 120 but inside the same shape, so a walk that survived the move would
    // visibly carry the player on.
    object("Input").getComponent<InputController>()->clickPosition = {135, 2};
    hub().setTransition(object("P1"));
    t->seconds(3.6);
    EXPECT_FALSE(smc().isInTransition);
    // The transition is over by now and the player may walk again; standing still at 120 shows
    // that the old goal is gone.
    t->seconds(2);
    EXPECT_EQ(playerAt(), (engine::Vec3{120, 2, 0}));
}

// In the corridor P1 selects "Confiner 1". The choice depends on the scene as well as the door, so
// here the player moves to x 30 and the save takes the new position with the old confiner name.
TEST_F(Transitions, AnInSceneMoveInTheTutorialKeepsTheConfiner) {
    Level l;
    l.doors = {{"P1", false, 30, 0}};  // a corridor door name, but not the corridor
    l.confiners = {{"Confiner", 0, 0, 40, 20}, {"Confiner 1", 100, 0, 40, 20}};
    hub().ConfinerInUse = "Confiner";
    load("Tutorial", l);
    hub().setTransition(object("P1"));
    t->seconds(3.6);
    EXPECT_EQ(playerAt(), (engine::Vec3{30, 0, 0}));
    EXPECT_EQ(fence(), "Confiner");
    EXPECT_EQ(hub().ConfinerInUse, "Confiner");
    EXPECT_EQ(save()->Confiner.value_or("?"), "Confiner");
    EXPECT_FLOAT_EQ(save()->respawnPosition.x, 30);
}

TEST_F(Transitions, M1FromTheMachineRoomLoadsTheServerCorridorInConfinerFour) {
    Level target;
    // "Confiner 4" is third in the list, at index 2, so the check passes only if the shape is
    // found by name and not by its number.
    target.confiners = {{"Confiner", 0, 0, 40, 20}, {"Confiner 1", 50, 0, 40, 20}, {"Confiner 4", 200, 0, 40, 20}};
    (*t)->content().addScene(kServerCorridor, scene(target));
    Level machine;
    // M1 stands second on purpose: its spawn point must be the one at the same index, (210, -1),
    // and not M2's (5, 5).
    machine.doors = {{"M2", false, 5, 5}, {"M1", true, 210, -1}};
    machine.confiners = {{"Confiner 1", 0, 0, 40, 20}};
    hub().ConfinerInUse = "Confiner 1";
    load(kMachineRoom, machine);

    hub().setTransition(object("M1"));
    EXPECT_FALSE(smc().isInTransition);  // a scene change is not an in-scene move
    EXPECT_FLOAT_EQ(hub().RespawnPosition.x, 210);
    t->seconds(2.9);
    EXPECT_TRUE(dark());
    EXPECT_EQ((*t)->activeSceneName(), kMachineRoom);
    // Now 3.1 s after the door, just past the load. The hub carries the new confiner name already;
    // the frame that follows lets the new scene's start act on it.
    t->seconds(0.2);
    EXPECT_EQ((*t)->activeSceneName(), kServerCorridor);
    EXPECT_EQ(hub().ConfinerInUse, "Confiner 4");
    t->frames(1);
    // The player comes out at the door's spawn point and the camera target is there at once.
    EXPECT_EQ(playerAt(), (engine::Vec3{210, -1, 0}));
    EXPECT_EQ(object("CameraTarget").transform().position(), (engine::Vec3{210, -1, 0}));
    EXPECT_EQ(fence(), "Confiner 4");
    EXPECT_EQ(object("SceneManagement").getComponent<ConfinerController>()->ConfinerInUse, "Confiner 4");
    EXPECT_FALSE(dark());
    auto saved = save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->EnumGameScenes, "CorredorServidor");
    EXPECT_EQ(saved->Confiner.value_or("?"), "Confiner 4");
    EXPECT_FLOAT_EQ(saved->respawnPosition.x, 210);
    EXPECT_FLOAT_EQ(saved->respawnPosition.y, -1);
}

// Each case starts from a scene without confiners, with "before" as the requested name. Doors with
// a target must replace that name, and doors without one must leave it, though both set the
// respawn position to (3, 4).
TEST_F(Transitions, SceneChangesByTheDoorTable) {
    struct Case {
        const char* door;
        const char* target;  // null: no scene is loaded and the screen stays dark
        const char* confiner;
    };
    const Case cases[] = {
        {"Elevador1-1", kCorridor, "Confiner"},
        {"Elevador1", "Matrix Fase 2 - Sala do Elevador", "Confiner 1"},
        {"P3", "Matrix Fase 2 - Sala P3", "Confiner 1"},
        {"P3-1", kCorridor, "Confiner"},
        {"TutorialDoor", kCorridor, "Confiner"},
        {"MachineDoor", kMachineRoom, "Confiner 1"},
        {"TransicaoFase02-Parte02", kServerCorridor, "Confiner 1"},
        {"M4", "Matrix Fase 3", "Confiner"},
        {"Transição Matrix Parte 1-Corredor", nullptr, "before"},
        {"Porta Desconhecida", nullptr, "before"},
    };
    for (const Case& c : cases) {
        Level target;
        target.confiners = {{"Confiner", 0, 0, 40, 20}, {"Confiner 1", 60, 0, 40, 20}};
        target.extra.push_back({{"name", "Arrived"}});
        if (c.target) (*t)->content().addScene(c.target, scene(target));
        Level from;
        from.doors = {{c.door, true, 3, 4}};
        hub().ConfinerInUse = "before";
        load("Origem", from);
        hub().setTransition(object(c.door));
        t->seconds(3.1);
        EXPECT_EQ((*t)->activeSceneName(), c.target ? c.target : "Origem") << c.door;
        EXPECT_EQ(hub().ConfinerInUse, c.confiner) << c.door;
        EXPECT_EQ(hub().RespawnPosition, (engine::Vec2{3, 4})) << c.door;
        if (c.target) {
            t->frames(1);
            EXPECT_EQ(fence(), c.confiner) << c.door;
            EXPECT_FALSE(dark()) << c.door;
        } else {
            // 5.1 s after the door nothing has loaded, so the dark screen is a lasting state and
            // not a slow scene change.
            t->seconds(2);
            EXPECT_TRUE(dark()) << c.door;
            EXPECT_EQ((*t)->activeSceneName(), "Origem") << c.door;
        }
    }
}

// Each door's spawn x is its expected confiner index, so PL moves the player to x 6 and must
// select C6. The doors of a room run one after another in the same loaded scene.
TEST_F(Transitions, InSceneDoorsFenceTheCameraByTheSceneAndDoorTable) {
    struct Room {
        const char* scene;
        std::vector<std::pair<const char*, int>> doors;  // door, confiner index
    };
    const Room rooms[] = {
        {kCorridor,
         {{"P1-1", 0}, {"P2-1", 0}, {"P1", 1}, {"PA-1", 1}, {"P2", 2}, {"PB-1", 3}, {"PC-1", 3}, {"PA", 3},
          {"PL-1", 3}, {"PB", 4}, {"PC", 5}, {"PL", 6}}},
        {"Matrix Fase 2 - Sala do Elevador", {{"ST-1", 0}, {"ES-1", 0}, {"ST", 1}, {"SecretDoor", 2}}},
        {"Matrix Fase 2 - Sala P3", {{"PD", 1}, {"L2-1", 1}, {"L3-1", 1}, {"PD-1", 0}, {"L2", 2}, {"L3", 3}}},
        {kServerCorridor, {{"S1-1", 0}, {"S1", 1}, {"S2-1", 1}, {"S2", 2}, {"S3-1", 2}, {"S3", 3}}},
        {kMachineRoom, {{"M2-1", 0}, {"M2", 1}, {"M3-1", 1}, {"M3", 2}, {"S3-1", 2}}},
    };
    for (const Room& room : rooms) {
        Level l;
        for (auto& [door, index] : room.doors) l.doors.push_back({door, false, float(index), 0});
        // Seven shapes cover the highest index in the table, 6. They are 40 wide and 50 apart, so
        // no two overlap.
        for (int i = 0; i < 7; ++i) l.confiners.push_back({"C" + std::to_string(i), 50.0f * float(i), 0, 40, 20});
        // A door of another scene's table changes nothing here.
        l.doors.push_back({"Elsewhere", false, 99, 0});
        hub().ConfinerInUse = "";
        load(room.scene, l);
        for (auto& [door, index] : room.doors) {
            hub().setTransition(object(door));
            t->seconds(3.6);
            EXPECT_EQ(fence(), "C" + std::to_string(index)) << room.scene << " " << door;
            EXPECT_EQ(hub().ConfinerInUse, "C" + std::to_string(index)) << room.scene << " " << door;
        }
        // The fence left by the room's last door, C6 in the corridor. The unlisted door must still
        // move the player to 99 but leave this fence alone.
        std::string before = fence();
        hub().setTransition(object("Elsewhere"));
        t->seconds(3.6);
        EXPECT_FLOAT_EQ(playerAt().x, 99) << room.scene;
        EXPECT_EQ(fence(), before) << room.scene;
    }
}

TEST_F(Transitions, TheSceneStartAppliesOnlyAConfinerOfTheRequestedName) {
    Level l = corridor();
    // "Confiner 9" matches neither shape of the corridor. The name must not fall back to the first
    // shape: the camera stays unfenced, the controller records no confiner, and the log names the
    // one that was asked for.
    for (const char* name : {"", "Confiner 9"}) {
        hub().ConfinerInUse = name;
        load(kCorridor, l);
        EXPECT_EQ(fence(), "") << name;
        EXPECT_EQ(object("SceneManagement").getComponent<ConfinerController>()->ConfinerInUse, "") << name;
    }
    EXPECT_TRUE((*t)->log().contains("no confiner named \"Confiner 9\""));
}

}  // namespace
