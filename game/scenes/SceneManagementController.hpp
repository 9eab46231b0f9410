#pragma once
// The scene-flow controller, one in every scene that plays: what happens when a scene starts,
// the menu's panels and buttons, new game, continue, credits, the fades and the returns to the
// menu, and the doors and passages of the virtual world.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Animator;
}

namespace game {

class Game;
class MenuHandler;
class PauseHandler;
class LanguageButtonHandler;

class SceneManagementController : public engine::Component {
public:
    enum class WhatPanel { Menu, Credits, Config, LanguageConfig };
    ENGINE_MEMBER_ENUM_NAMES(WhatPanel, {"Menu", 0}, {"Credits", 1}, {"Config", 2}, {"LanguageConfig", 3})

    engine::Ref<Game> game;
    engine::Ref<PauseHandler> pause;
    engine::Ref<MenuHandler> menu;
    engine::Ref<LanguageButtonHandler> languageButtonHandler;
    std::vector<engine::Ref<engine::GameObject>> Transitions;
    std::vector<engine::Vec2> PlacesToRespawn;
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

    static void describe(engine::TypeBuilder<SceneManagementController>& type);

private:
    engine::Routine startNewGameByButton(float time);
    engine::Routine startCreditsScene(float time);
    engine::Routine returnToMenuFromCreditsRoutine(float time);
    engine::Routine fadeAndLoad(float time, std::string scene);
    MenuHandler* menuHandler();
    bool inMenu() const;
};

}  // namespace game
