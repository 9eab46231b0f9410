#include "game/scenes/StartGameAfterLogo.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(StartGameAfterLogo)

void StartGameAfterLogo::describe(engine::TypeBuilder<StartGameAfterLogo>& type) {
    type.field("pressedButton", &StartGameAfterLogo::pressedButton)
        .operation("detectSkip", &StartGameAfterLogo::detectSkip)
        .operation("goToMenuScene", &StartGameAfterLogo::goToMenuScene);
}

void StartGameAfterLogo::detectSkip() {
    if (!engine().input().pointerDown() || pressedButton) return;
    pressedButton = true;
    engine().loadScene(scenes::kIntroGame);
}

void StartGameAfterLogo::goToMenuScene() { engine().loadScene(scenes::kIntroGame); }

}  // namespace game
