#pragma once
// A shooting guard's gun: the attack animation calls SpawnVFX at the moment of the shot, which
// sends a shot of the guard's kind from the fire point the way the guard faces.
#include <string>

#include "engine/core/Component.hpp"

namespace game {

class EnemyController;

class EnemyRangedAttack : public engine::Component {
public:
    engine::Ref<EnemyController> enemyController;
    /// Where shots start.
    engine::Ref<engine::GameObject> firePoint;
    /// Shot templates of a Sentinel and of a Sniper.
    std::string SentinelFire, SniperFire;
    /// The shot template of this guard's kind, chosen when it first runs.
    std::string vfx;
    /// The shot fired last.
    engine::Ref<engine::GameObject> lastShot;

    void start() override;
    /// Fires one shot.
    void SpawnVFX();

    static void describe(engine::TypeBuilder<EnemyRangedAttack>& type);
};

}  // namespace game
