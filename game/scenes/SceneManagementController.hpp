#pragma once
// The scene-flow controller, one in every scene that plays: what happens when a scene starts,
// the menu's panels and buttons, new game, continue, credits, the fades and the returns to the
// menu, and the doors and passages of the virtual world.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/EnumNames.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Animator;
class FollowCamera;
}  // namespace engine

namespace game {

class Game;
class MenuHandler;
class PauseHandler;
class LanguageButtonHandler;
class ConfinerController;
class EnemyController;

class SceneManagementController : public engine::Component {
public:
    enum class WhatPanel { Menu, Credits, Config, LanguageConfig };
    ENGINE_MEMBER_ENUM_NAMES(WhatPanel, {"Menu", 0}, {"Credits", 1}, {"Config", 2}, {"LanguageConfig", 3})

    engine::Ref<Game> game;
    engine::Ref<PauseHandler> pause;
    engine::Ref<MenuHandler> menu;
    engine::Ref<LanguageButtonHandler> languageButtonHandler;
    engine::Ref<ConfinerController> confiner;
    /// Set in content for the level's reference; the logic does not read it.
    engine::Ref<engine::FollowCamera> cam;
    std::vector<engine::Ref<engine::GameObject>> Transitions;
    std::vector<engine::Vec2> PlacesToRespawn;
    /// The guards of the scene, collected when the controller first runs.
    std::vector<engine::Ref<EnemyController>> ListOfEnemies;
    engine::Ref<engine::Animator> fadeObject;
    bool isInTransition = false;
    bool pressedNewGameButtonMenu = false;
    bool CoroutineIsRunning = false;
    engine::Ref<engine::GameObject> OutOfArea_ArmoredDoor1, OutOfArea_ArmoredDoor2, OutOfArea_ArmoredDoor3;
    engine::Ref<engine::GameObject> DialogueArmoredDoor1, DialogueArmoredDoor2, DialogueArmoredDoor3;
    engine::Ref<engine::GameObject> ArmoredDoor1, ArmoredDoor2, ArmoredDoor3;
    engine::Ref<engine::GameObject> P3LightOn, P3LightOff;
    engine::Ref<engine::GameObject> secretDoorLightOn, secretDoorLightOff;
    engine::Ref<engine::GameObject> TerminalOn, TerminalOff;
    WhatPanel currentPanel = WhatPanel::Menu;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override { returnHandler(); }

    void updateGameEnumInformartion();
    void fadeInSystem(bool flag);

    // scene flow
    void StartNewGame();
    void LoadGame();
    void StartCreditsScene();
    void returnToMenuFromCredits();
    engine::Routine GoToNewGame();
    engine::Routine StartMatrixStages();
    engine::Routine backToMenuAfterFinishGame(float time);

    // menu panels
    void startMenuSelection();
    void startCredits();
    void startConfig();
    void startLanguageConfig();
    void returnByButtonOnMenu();
    void quitGame();
    void returnHandler();
    bool getTransitionStatus() const { return isInTransition; }

    // doors and passages
    /// A door of `Transitions` that leads to another scene: the spawn point becomes the hub's
    /// respawn position, the screen fades and the door's target scene loads after 3 s. A door not
    /// in `Transitions` does nothing.
    void transitionBetweenLevels(engine::GameObject& Transition);
    /// A door of `Transitions` inside this scene: fade, move the player to the door's spawn
    /// point, fence the camera into the other side's confiner, save, clear. Ignored while another
    /// such move is under way, and for a door not in `Transitions`.
    void transitionInScene(engine::GameObject& Transition);
    engine::Routine executeFadeInToAnotherScene(engine::Ref<engine::GameObject> transition, float time);
    engine::Routine executeFadeInTheSameScene(engine::Ref<engine::GameObject> transition, float time);

    /// Where a door that leads out of its scene goes, and the confiner the arrival asks for by
    /// name. An empty scene: the door leads nowhere by itself.
    struct SceneChange {
        std::string_view door, scene, confiner;
    };
    /// The confiner index of the side a door inside a scene leads to; first match wins.
    struct InSceneConfiner {
        std::string_view scene, door;
        int index;
    };
    // level gates
    /// Opens an armored door ("ArmoredDoor1" to "ArmoredDoor3"); the second one's terminal goes dark.
    void unlockArmoredDoor(const std::string& armoredDoor);
    /// The lamps beside the door to room P3, from its gate (main corridor only).
    void updateDoorLights();
    /// Coming from the machine room, the server corridor starts in its fourth confiner.
    void verifyConfinerAtServerRoom();
    void reloadEnemyList();
    /// Brings the disabled guards of `ListOfEnemies` back, 5 s after the first call; calls while
    /// that is pending are ignored.
    void respawnEnemies();
    engine::Routine delayRespawnEnemy(float time);
    /// Reloads the scene after `time` seconds of real time.
    void restartLevel(float time);

    static std::span<const SceneChange> sceneChanges();
    static std::span<const InSceneConfiner> inSceneConfiners();

    static void describe(engine::TypeBuilder<SceneManagementController>& type);

private:
    engine::Routine startNewGameByButton(float time);
    engine::Routine startCreditsScene(float time);
    engine::Routine returnToMenuFromCreditsRoutine(float time);
    engine::Routine fadeAndLoad(float time, std::string scene);
    MenuHandler* menuHandler();
    /// Index of the door in `Transitions`, or -1.
    int transitionIndex(const engine::GameObject& door) const;
    void restoreConfinerByName();
    void placeArrivalOfDirectStart();
    bool inMenu() const;
};

}  // namespace game
