#include "game/enemies/EnemyMaterialHandler.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Material.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/enemies/EnemyHackController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(EnemyMaterialHandler)

void EnemyMaterialHandler::describe(engine::TypeBuilder<EnemyMaterialHandler>&) {}

void EnemyMaterialHandler::start() {
    // The guard is the nearest object up that has one: a level puts its guards under layers.
    enemy = getComponentInParent<EnemyController>();
    enemyHack = getComponentInParent<EnemyHackController>();
    mat = getComponent<engine::Material>();
}

void EnemyMaterialHandler::setHackEffects() {
    engine::Material* m = mat.get();
    if (!m) return;
    m->setFloat(engine::Material::knownId("_OutlineAlpha"), enemyHack && enemyHack->enemyHacked ? 1.0f : 0.0f);
}

}  // namespace game
