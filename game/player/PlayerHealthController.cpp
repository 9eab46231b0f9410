#include "game/player/PlayerHealthController.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerHealthController)

void PlayerHealthController::describe(engine::TypeBuilder<PlayerHealthController>& type) {
    type.field("maxLife", &PlayerHealthController::maxLife)
        .field("Life", &PlayerHealthController::Life)
        .readable("isPlayerDead", &PlayerHealthController::isPlayerDead);
}

}  // namespace game
