#include "game/player/HackController.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/player/HackAttackController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(HackController)

void HackController::describe(engine::TypeBuilder<HackController>& type) {
    type.field("clickedOnEnemy", &HackController::clickedOnEnemy)
        .operation("openHackArea", &HackController::openHackArea)
        .operation("closeHackArea", &HackController::closeHackArea);
}

void HackController::start() { hackAttackController = getComponentInChildren<HackAttackController>(); }

void HackController::openHackArea() {
    if (HackAttackController* h = hackAttackController.get()) h->openHackArea();
}

void HackController::closeHackArea() {
    if (HackAttackController* h = hackAttackController.get()) h->closeHackArea();
}

}  // namespace game
