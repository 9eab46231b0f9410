#pragma once
// The outline of a hacked guard: its sprite's material shows "_OutlineAlpha" while the guard is
// hacked. May sit on the guard or on a picture below it.
#include "engine/core/Component.hpp"

namespace engine {
class Material;
}

namespace game {

class EnemyController;
class EnemyHackController;

class EnemyMaterialHandler : public engine::Component {
public:
    engine::Ref<EnemyController> enemy;
    engine::Ref<EnemyHackController> enemyHack;
    engine::Ref<engine::Material> mat;

    void start() override;
    void update() override { setHackEffects(); }
    void setHackEffects();

    static void describe(engine::TypeBuilder<EnemyMaterialHandler>& type);
};

}  // namespace game
