#include "game/player/HackController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(HackController)

void HackController::describe(engine::TypeBuilder<HackController>& type) {
    type.field("clickedOnEnemy", &HackController::clickedOnEnemy);
}

}  // namespace game
