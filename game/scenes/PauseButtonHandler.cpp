/*
 * Carries out the two choices of the pause window. Returning to the game goes through the hub to
 * the PauseHandler beside the scene controller; returning to the menu restores time and loads the
 * scene directly.
 */
#include "game/scenes/PauseButtonHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/scenes/PauseHandler.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PauseButtonHandler)

void PauseButtonHandler::describe(engine::TypeBuilder<PauseButtonHandler>& type) {
    type.operation("returnToGame", &PauseButtonHandler::returnToGame)
        .operation("returnToMenu", &PauseButtonHandler::returnToMenu);
}

void PauseButtonHandler::awake() {
    if (!game) game = Game::find(engine());
}

void PauseButtonHandler::returnToGame() {
    if (!game || !game->SceneManagement) return;
    // hidePauseWindow() does its own checks, so a call while nothing is paused changes nothing.
    if (PauseHandler* p = game->SceneManagement->getComponent<PauseHandler>()) p->hidePauseWindow();
}

void PauseButtonHandler::returnToMenu() {
    // Time runs again before the menu loads, so the menu never starts frozen.
    if (game) game->ResumeGame();
    // Written here as well so that time also runs when no hub was found.
    engine().time().setTimeScale(1);
    engine().loadScene(scenes::kMenu);
}

}  // namespace game
