/*
 * Opens and closes the pause window together with the hub's paused state. Both methods first check
 * the panel and GameIsPaused, so repeated calls do nothing.
 */
#include "game/scenes/PauseHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PauseHandler)

void PauseHandler::describe(engine::TypeBuilder<PauseHandler>& type) {
    type.field("PausePanel", &PauseHandler::PausePanel)
        .operation("showPauseWindow", &PauseHandler::showPauseWindow)
        .operation("hidePauseWindow", &PauseHandler::hidePauseWindow);
}

void PauseHandler::start() {
    sceneManagement = getComponent<SceneManagementController>();
    // The hub comes from the scene controller on the same object, which fills it in its awake();
    // without it the window never opens.
    if (sceneManagement && sceneManagement->game) game = sceneManagement->game;
}

bool PauseHandler::isShown() const { return PausePanel && PausePanel->activeSelf(); }

void PauseHandler::showPauseWindow() {
    const std::string& scene = engine().activeSceneName();
    if (scene == scenes::kMenu || scene == scenes::kIntroNewGame) return;
    // From here on each test refuses the pause while something else is in charge: an earlier
    // pause, a dialogue, a passage or an info text.
    if (!game || game->GameIsPaused || isShown()) return;
    if (game->isDialogueExecuting()) return;
    if (sceneManagement && sceneManagement->isInTransition) return;
    if (game->isInfoTextShowing()) return;
    game->PauseGame();
    if (PausePanel) PausePanel->setActive(true);
}

void PauseHandler::hidePauseWindow() {
    if (!game || !game->GameIsPaused || !isShown()) return;
    game->ResumeGame();
    // No null check is needed, since isShown() above is true only with a panel set.
    PausePanel->setActive(false);
}

}  // namespace game
