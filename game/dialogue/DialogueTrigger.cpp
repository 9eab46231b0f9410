/*
 * Lists the trigger's play flags and its conversation under the names by which the engine's field
 * access reaches them.
 */
#include "game/dialogue/DialogueTrigger.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(DialogueTrigger)

void DialogueTrigger::describe(engine::TypeBuilder<DialogueTrigger>& type) {
    type.field("canPlay", &DialogueTrigger::canPlay)
        .field("canRepeat", &DialogueTrigger::canRepeat)
        .field("playedBefore", &DialogueTrigger::playedBefore)
        .field("dialogue", &DialogueTrigger::dialogue);
}

}  // namespace game
