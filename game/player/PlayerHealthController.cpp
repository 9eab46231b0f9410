/*
 * Registers the life counter with the engine and publishes its two numbers, its operations and the
 * dead flag by name; the flag is worked out from Life, so it is offered as readable only.
 */
#include "game/player/PlayerHealthController.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerHealthController)

void PlayerHealthController::describe(engine::TypeBuilder<PlayerHealthController>& type) {
    using H = PlayerHealthController;
    type.field("maxLife", &H::maxLife)
        .field("Life", &H::Life)
        .readable("isPlayerDead", &H::isPlayerDead)
        .operation("addLife", &H::addLife)
        .operation("retriveLife", &H::retriveLife)
        .operation("addMaxLife", &H::addMaxLife)
        .operation("restartLife", &H::restartLife);
}

}  // namespace game
