#pragma once
// A guard's melee hitbox, on a child of the guard: it hurts the player it touches. Shut except
// for the strike of a close attack (the attack's animation opens and closes it), so standing
// next to a guard is harmless until it strikes.
#include "engine/core/Component.hpp"

namespace game {

class EnemyController;

class EnemyMeleeAttack : public engine::Component {
public:
    /// On the own object or a parent.
    engine::Ref<EnemyController> enemyController;

    void awake() override;
    void start() override;
    /// Shuts a hitbox left open by a strike that was cut short.
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    /// Lets the hitbox touch; refused unless the guard is attacking.
    void openHitbox();
    void closeHitbox();
    bool isHitboxOpen() const;

    static void describe(engine::TypeBuilder<EnemyMeleeAttack>& type);

private:
    bool guardAttacking() const;
    engine::Collider* hitbox() const;
    mutable engine::Ref<engine::Collider> hitbox_;  // the one found last
};

}  // namespace game
