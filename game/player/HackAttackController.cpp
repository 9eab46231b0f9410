#include "game/player/HackAttackController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(HackAttackController)

void HackAttackController::describe(engine::TypeBuilder<HackAttackController>& type) {
    type.field("HackingMode", &HackAttackController::HackingMode)
        .operation("ExitHackMode", &HackAttackController::ExitHackMode);
}

}  // namespace game
