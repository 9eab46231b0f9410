/*
 * Fires a guard's shots from the object pool. SpawnVFX turns the guard, picks the template for its
 * kind, places a pooled copy at the fire point and hands it the guard's damage and facing. A
 * missing guard, fire point, template name or copy ends the call without a shot.
 */
#include "game/enemies/EnemyRangedAttack.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/ObjectPool.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/enemies/ProjectileMoveScript.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(EnemyRangedAttack)

void EnemyRangedAttack::describe(engine::TypeBuilder<EnemyRangedAttack>& type) {
    using R = EnemyRangedAttack;
    type.field("firePoint", &R::firePoint)
        .field("SentinelFire", &R::SentinelFire)
        .field("SniperFire", &R::SniperFire)
        .field("vfx", &R::vfx)
        .operation("SpawnVFX", &R::SpawnVFX);
}

void EnemyRangedAttack::start() {
    enemyController = getComponent<EnemyController>();
    if (!enemyController) return;
    if (enemyController->enemyTip == EnemyController::EnemyTip::Sniper) vfx = SniperFire;
    else if (enemyController->enemyTip == EnemyController::EnemyTip::Sentinel) vfx = SentinelFire;
}

void EnemyRangedAttack::SpawnVFX() {
    EnemyController* guard = enemyController.get();
    if (!guard) return;
    // Must come first, because facingRight is read further down to give the shot its direction.
    guard->checkFlip();
    engine::GameObject* point = firePoint.get();
    if (!point) return;
    // vfx is the fallback for a guard that is neither Sentinel nor Sniper.
    const std::string* shot = &vfx;
    if (guard->enemyTip == EnemyController::EnemyTip::Sentinel) shot = &SentinelFire;
    else if (guard->enemyTip == EnemyController::EnemyTip::Sniper) shot = &SniperFire;
    if (shot->empty()) return;
    engine::Vec3 at = point->transform().position();
    engine::GameObject* copy = engine::ObjectPool::of(engine()).take(*shot, {at.x, at.y, 0});
    if (!copy) return;
    copy->transform().setRotation(0);
    lastShot = copy;
    // Set after the copy is taken and still in time: a shot reads its direction when it launches,
    // in its next update.
    if (auto* move = copy->getComponent<ProjectileMoveScript>()) {
        move->damage = guard->damage;
        move->DirectionLeft = !guard->facingRight;
    }
}

}  // namespace game
