/*
 * Each frame takes the object the game holds as tapped, decides whether it is a guard to go for,
 * then either leads the player to it or starts the attack. verifyClickEnemy has to run before
 * followEnemyToAttack, which acts on the clickedOnEnemy flag. PlayerController does the walking:
 * the approach just writes its clickPositionBefore.
 */
#include "game/player/HackController.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/enemies/EnemyHackController.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/player/HackAttackController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(HackController)

void HackController::describe(engine::TypeBuilder<HackController>& type) {
    type.field("clickedOnEnemy", &HackController::clickedOnEnemy)
        .field("distanceToHack", &HackController::distanceToHack)
        .operation("openHackArea", &HackController::openHackArea)
        .operation("closeHackArea", &HackController::closeHackArea);
}

void HackController::start() {
    player = getComponent<PlayerController>();
    foreverRun = getComponent<ForeverRunController>();
    hackAttackController = getComponentInChildren<HackAttackController>();
}

void HackController::update() {
    verifyClickEnemy();
    followEnemyToAttack();
}

engine::GameObject* HackController::tappedObject() const {
    PlayerController* p = player.get();
    Game* g = p ? p->game.get() : nullptr;
    return g ? g->scenarioObjectClicked() : nullptr;
}

void HackController::verifyClickEnemy() {
    engine::GameObject* tapped = tappedObject();
    PlayerController* p = player.get();
    bool dead = p && p->health && p->health->isPlayerDead();
    // Dropping the flag gives the move target back to PlayerController, which takes no tap as a
    // target while it is set.
    if (!tapped || !tapped->compareTag("Enemy") || dead) {
        clickedOnEnemy = false;
        return;
    }
    // A guard already hacked is steered or blown up by that tap, not approached.
    auto* guard = tapped->getComponentInParent<EnemyHackController>();
    if (!guard || !guard->enemyHacked) clickedOnEnemy = true;
}

void HackController::followEnemyToAttack() {
    engine::GameObject* guard = tappedObject();
    PlayerController* p = player.get();
    if (!clickedOnEnemy || !guard || !p) return;
    // The flag stays set here, so at Level_0 or in hiding the tap on the guard is no walking
    // target either.
    if (p->hackLVL == HackLevel::Level_0 || p->Hiding) return;
    if ((p->health && p->health->isPlayerDead()) || (foreverRun && foreverRun->foreverRunSystem)) return;
    bool hacking = hackAttackController && hackAttackController->HackingMode;
    if (p->isAttacking || hacking || p->isInteractingWithObject) return;

    engine::Vec2 at = transform().position().xy();
    engine::Vec2 target = guard->transform().position().xy();
    // The target is written again each frame, so a moving guard is followed. With distanceToHack
    // 2, a guard 1.5 to the side and 1 up is about 1.8 away and attacked.
    if ((target - at).length() > distanceToHack) {
        p->clickPositionBefore = target;
        return;
    }
    // The art faces left at a positive scale: turn so that the hack reaches out toward the guard.
    if (at.x <= target.x && !p->facingRight) p->flip(true);
    else if (at.x > target.x && p->facingRight) p->flip(false);
    // The tap is spent before the attack: a guard still held as tapped could be attacked again
    // once isAttacking drops.
    if (Game* g = p->game.get()) {
        g->resetScenarioObject();
        g->resetPlayerPosition();
    }
    p->HackAttack();
}

void HackController::openHackArea() {
    if (HackAttackController* h = hackAttackController.get()) h->openHackArea();
}

void HackController::closeHackArea() {
    if (HackAttackController* h = hackAttackController.get()) h->closeHackArea();
}

}  // namespace game
