/*
 * Switches a trigger collider on and off and hands the guards it touches to their own
 * EnemyHackController. Opening is granted only while the parent player's isAttacking flag is up,
 * and each physics step shuts the area again once that flag has dropped. HackingMode is raised on
 * a contact at the top hack level and stays up until ExitHackMode clears it.
 */
#include "game/player/HackAttackController.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Collider.hpp"
#include "game/enemies/EnemyHackController.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(HackAttackController)

void HackAttackController::describe(engine::TypeBuilder<HackAttackController>& type) {
    type.field("HackingMode", &HackAttackController::HackingMode)
        .readable("isHackAreaOpen", &HackAttackController::isHackAreaOpen)
        .operation("ExitHackMode", &HackAttackController::ExitHackMode)
        .operation("openHackArea", &HackAttackController::openHackArea)
        .operation("closeHackArea", &HackAttackController::closeHackArea);
}

// Asked every physics step: the collider found last stands until it is removed, as the
// object's first collider it stays.
engine::Collider* HackAttackController::area() const {
    // The cached reference is mutable so that this const lookup can refill it. The result may
    // still be null, so each caller checks it.
    if (engine::Collider* c = area_.get(); c && !c->isRemoved()) return c;
    area_ = getComponent<engine::Collider>();
    return area_.get();
}

bool HackAttackController::playerIsAttacking() const { return player && player->isAttacking; }

// Shut from the first physics step on, whatever the content left it as.
void HackAttackController::awake() { closeHackArea(); }

void HackAttackController::start() { player = getComponentInParent<PlayerController>(); }

void HackAttackController::fixedUpdate() {
    if (isHackAreaOpen() && !playerIsAttacking()) closeHackArea();
}

void HackAttackController::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Enemy")) return;
    // Below Level_2, or with no player found, the guard is still hacked; just the player's own
    // mode stays as it was.
    if (player && player->hackLVL == HackLevel::Level_2) HackingMode = true;
    if (auto* guard = other.gameObject().getComponentInParent<EnemyHackController>()) guard->enterHackMode();
}

void HackAttackController::openHackArea() {
    if (!playerIsAttacking()) return;
    if (engine::Collider* c = area()) c->setEnabled(true);
}

void HackAttackController::closeHackArea() {
    if (engine::Collider* c = area()) c->setEnabled(false);
}

bool HackAttackController::isHackAreaOpen() const {
    const engine::Collider* c = area();
    return c && c->enabled();
}

}  // namespace game
