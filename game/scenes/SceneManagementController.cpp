#include "game/scenes/SceneManagementController.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/LanguageButtonHandler.hpp"
#include "game/scenes/MenuHandler.hpp"
#include "game/scenes/PauseHandler.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(SceneManagementController)

void SceneManagementController::describe(engine::TypeBuilder<SceneManagementController>& type) {
    using S = SceneManagementController;
    type.field("languageButtonHandler", &S::languageButtonHandler)
        .field("Transitions", &S::Transitions)
        .field("PlacesToRespawn", &S::PlacesToRespawn)
        .field("fadeObject", &S::fadeObject)
        .field("isInTransition", &S::isInTransition)
        .field("pressedNewGameButtonMenu", &S::pressedNewGameButtonMenu)
        .field("CoroutineIsRunning", &S::CoroutineIsRunning)
        .field("OutOfArea_ArmoredDoor1", &S::OutOfArea_ArmoredDoor1)
        .field("OutOfArea_ArmoredDoor2", &S::OutOfArea_ArmoredDoor2)
        .field("OutOfArea_ArmoredDoor3", &S::OutOfArea_ArmoredDoor3)
        .field("DialogueArmoredDoor1", &S::DialogueArmoredDoor1)
        .field("DialogueArmoredDoor2", &S::DialogueArmoredDoor2)
        .field("DialogueArmoredDoor3", &S::DialogueArmoredDoor3)
        .field("ArmoredDoor1", &S::ArmoredDoor1)
        .field("ArmoredDoor2", &S::ArmoredDoor2)
        .field("ArmoredDoor3", &S::ArmoredDoor3)
        .field("P3LightOn", &S::P3LightOn)
        .field("P3LightOff", &S::P3LightOff)
        .field("secretDoorLightOn", &S::secretDoorLightOn)
        .field("secretDoorLightOff", &S::secretDoorLightOff)
        .field("TerminalOn", &S::TerminalOn)
        .field("TerminalOff", &S::TerminalOff)
        .field("currentPanel", &S::currentPanel)
        .operation("StartNewGame", &S::StartNewGame)
        .operation("LoadGame", &S::LoadGame)
        .operation("StartCreditsScene", &S::StartCreditsScene)
        .operation("returnToMenuFromCredits", &S::returnToMenuFromCredits)
        .operation("fadeInSystem", &S::fadeInSystem)
        .operation("startMenuSelection", &S::startMenuSelection)
        .operation("startCredits", &S::startCredits)
        .operation("startConfig", &S::startConfig)
        .operation("startLanguageConfig", &S::startLanguageConfig)
        .operation("returnByButtonOnMenu", &S::returnByButtonOnMenu)
        .operation("quitGame", &S::quitGame)
        .operation("updateGameEnumInformartion", &S::updateGameEnumInformartion);
}

bool SceneManagementController::inMenu() const { return engine().activeSceneName() == scenes::kMenu; }

void SceneManagementController::awake() {
    if (game) return;
    game = Game::find(engine());
    if (!game) return;
    game->SceneManagement = this;
    if (!inMenu()) updateGameEnumInformartion();
}

void SceneManagementController::start() {
    const std::string& scene = engine().activeSceneName();
    if (game && scene != scenes::kIntroNewGame && scene != scenes::kMenu) game->Savegame();
    pause = getComponent<PauseHandler>();
    if (fadeObject && fadeObject->getBool("Fade")) fadeObject->setBool("Fade", false);
}

void SceneManagementController::updateGameEnumInformartion() {
    if (!game) return;
    if (auto area = scenes::areaOfScene(engine().activeSceneName())) game->gameScenes = *area;
}

void SceneManagementController::fadeInSystem(bool flag) {
    if (fadeObject) fadeObject->setBool("Fade", flag);
}

engine::Routine SceneManagementController::fadeAndLoad(float time, std::string scene) {
    fadeInSystem(true);
    co_await engine::seconds(time);
    engine().loadScene(scene);
}

// --- scene flow ---

void SceneManagementController::StartNewGame() {
    engine().log().info("Start new game");
    if (!inMenu() || pressedNewGameButtonMenu || !game) return;
    game->resetGameClass();
    game->Savegame();
    pressedNewGameButtonMenu = true;
    startRoutine(startNewGameByButton(2));
}

engine::Routine SceneManagementController::startNewGameByButton(float time) {
    return fadeAndLoad(time, std::string(scenes::kIntroNewGame));
}

engine::Routine SceneManagementController::GoToNewGame() { return fadeAndLoad(2, std::string(scenes::kRoom)); }

engine::Routine SceneManagementController::StartMatrixStages() {
    co_await engine::seconds(3);
    co_await fadeAndLoad(3, std::string(scenes::kTutorial));
}

engine::Routine SceneManagementController::backToMenuAfterFinishGame(float time) {
    return fadeAndLoad(time, std::string(scenes::kMenu));
}

void SceneManagementController::LoadGame() {
    if (!inMenu() || !game) return;
    game->loadGame();
    engine().log().info(std::string(engine::enumName(game->gameScenes)));
    auto scene = scenes::sceneOfArea(game->gameScenes);
    if (!scene) {
        engine().log().info("PAssou no Switch Case do Menu");
        return;
    }
    engine().loadScene(*scene);
}

void SceneManagementController::StartCreditsScene() {
    engine().log().info("Start Credits");
    if (!inMenu()) return;
    startRoutine(startCreditsScene(2));
}

engine::Routine SceneManagementController::startCreditsScene(float time) {
    return fadeAndLoad(time, std::string(scenes::kCredits));
}

void SceneManagementController::returnToMenuFromCredits() {
    if (engine().activeSceneName() != scenes::kCredits) return;
    startRoutine(returnToMenuFromCreditsRoutine(2));
}

engine::Routine SceneManagementController::returnToMenuFromCreditsRoutine(float time) {
    return fadeAndLoad(time, std::string(scenes::kMenu));
}

// --- menu panels ---

MenuHandler* SceneManagementController::menuHandler() {
    menu = getComponent<MenuHandler>();
    return menu.get();
}

void SceneManagementController::startMenuSelection() {
    if (currentPanel == WhatPanel::Menu) menuHandler();
}

void SceneManagementController::startCredits() {
    if (currentPanel != WhatPanel::Menu) return;
    if (auto* m = menuHandler()) m->showSelectionCredits();
    currentPanel = WhatPanel::Credits;
}

void SceneManagementController::startConfig() {
    if (currentPanel != WhatPanel::Menu && currentPanel != WhatPanel::LanguageConfig) return;
    bool fromLanguage = currentPanel == WhatPanel::LanguageConfig;
    if (auto* m = menuHandler()) m->showSelectionConfig();
    currentPanel = WhatPanel::Config;
    if (fromLanguage && game) game->saveLanguage();
}

void SceneManagementController::startLanguageConfig() {
    if (currentPanel != WhatPanel::Config) return;
    if (auto* m = menuHandler()) m->showSelectionLanguageConfig();
    currentPanel = WhatPanel::LanguageConfig;
    if (languageButtonHandler) languageButtonHandler->updateButtonImageStatus();
}

void SceneManagementController::returnByButtonOnMenu() {
    switch (currentPanel) {
        case WhatPanel::Menu: return;
        case WhatPanel::Credits:
            engine().log().info("CLICOU NO BOTÃO DE RETORNAR");
            break;
        case WhatPanel::Config:
            if (game) game->saveSoundsInformation();
            break;
        case WhatPanel::LanguageConfig:
            if (auto* m = menuHandler()) m->showSelectionConfig();
            currentPanel = WhatPanel::Config;
            return;
    }
    if (auto* m = menuHandler()) m->showMenuSelection();
    currentPanel = WhatPanel::Menu;
}

void SceneManagementController::quitGame() {
    if (game) game->QuitGame();
    else engine().quit();
}

void SceneManagementController::returnHandler() {
    if (!engine().input().keyDown(engine::Key::Escape)) return;
    if (inMenu()) {
        switch (currentPanel) {
            case WhatPanel::Menu: quitGame(); return;
            case WhatPanel::Credits: break;
            case WhatPanel::Config:
                if (game) {
                    game->saveSoundsInformation();
                    game->saveLanguage();
                }
                break;
            case WhatPanel::LanguageConfig: return;
        }
        if (auto* m = menuHandler()) m->showMenuSelection();
        currentPanel = WhatPanel::Menu;
        return;
    }
    if (game && !game->GameIsPaused && pause) pause->showPauseWindow();
    if (engine().activeSceneName() == scenes::kIntroNewGame) engine().loadScene(scenes::kMenu);
}

}  // namespace game
