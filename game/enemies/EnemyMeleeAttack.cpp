/*
 * Hurts the player when a guard's strike touches them. The hitbox is the collider on this object:
 * it starts disabled, openHitbox enables it while the guard's isAttacking is set, and each physics
 * step disables it again once that flag drops. A touch then passes the guard's damage to the
 * player's controller, so a null guard reference blocks both the opening and the damage.
 */
#include "game/enemies/EnemyMeleeAttack.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Collider.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(EnemyMeleeAttack)

void EnemyMeleeAttack::describe(engine::TypeBuilder<EnemyMeleeAttack>& type) {
    type.readable("isHitboxOpen", &EnemyMeleeAttack::isHitboxOpen)
        .operation("openHitbox", &EnemyMeleeAttack::openHitbox)
        .operation("closeHitbox", &EnemyMeleeAttack::closeHitbox);
}

void EnemyMeleeAttack::awake() { closeHitbox(); }

void EnemyMeleeAttack::start() { enemyController = getComponentInParent<EnemyController>(); }

bool EnemyMeleeAttack::guardAttacking() const { return enemyController && enemyController->isAttacking; }

void EnemyMeleeAttack::fixedUpdate() {
    // Leaving the attack state is enough to shut the hitbox, so no matching closeHitbox call has
    // to arrive.
    if (isHitboxOpen() && !guardAttacking()) closeHitbox();
}

// Asked every physics step: the collider found last stands until it is removed, as the
// object's first collider it stays.
engine::Collider* EnemyMeleeAttack::hitbox() const {
    // A removed collider fails this test, and the lookup below then replaces it or leaves the
    // reference null.
    if (engine::Collider* c = hitbox_.get(); c && !c->isRemoved()) return c;
    hitbox_ = getComponent<engine::Collider>();
    return hitbox_.get();
}

void EnemyMeleeAttack::openHitbox() {
    if (!guardAttacking()) return;
    if (auto* c = hitbox()) c->setEnabled(true);
}

void EnemyMeleeAttack::closeHitbox() {
    if (auto* c = hitbox()) c->setEnabled(false);
}

bool EnemyMeleeAttack::isHitboxOpen() const {
    const auto* c = hitbox();
    return c && c->enabled();
}

void EnemyMeleeAttack::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& hitObject = other.gameObject();
    if (!hitObject.compareTag("Player")) return;
    EnemyController* guard = enemyController.get();
    engine::Log& log = engine().log();
    log.info("Nome do que está sendo colidido: " + hitObject.name() + " " +
             (guard ? guard->gameObject().name() : std::string()) + " DETECTOU O JOGADOR NO MELEE");
    auto* health = hitObject.getComponentInParent<PlayerHealthController>();
    if (health && health->isPlayerDead()) return;
    auto* player = hitObject.getComponentInParent<PlayerController>();
    if (!player || !guard) return;
    // True when the player stands to the right of the hitbox: player at x 3, hitbox at x 2. The
    // damage is passed on for either side; the flag is handed over with it and decides the log
    // line.
    bool isDamaged = player->transform().position().x > transform().position().x;
    if (isDamaged) log.info(" e " + std::to_string(guard->damage));
    player->playerHasDamaged(isDamaged, guard->damage);
    log.info("ATINGIU O JOGADOR");
}

}  // namespace game
