#include "game/finale/ForeverRunController.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ForeverRunController)

void ForeverRunController::describe(engine::TypeBuilder<ForeverRunController>& type) {
    type.field("foreverRunSystem", &ForeverRunController::foreverRunSystem);
}

}  // namespace game
