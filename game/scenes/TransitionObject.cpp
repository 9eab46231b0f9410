#include "game/scenes/TransitionObject.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(TransitionObject)

void TransitionObject::describe(engine::TypeBuilder<TransitionObject>& type) {
    type.field("isInAnotherScene", &TransitionObject::isInAnotherScene);
}

}  // namespace game
