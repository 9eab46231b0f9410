/*
 * Passes a tap to a dialogue manager, which decides what it means; with no manager to be found,
 * the tap is dropped.
 */
#include "game/dialogue/DialogueBoxControl.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/DialogueManager.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(DialogueBoxControl)

void DialogueBoxControl::describe(engine::TypeBuilder<DialogueBoxControl>& type) {
    type.field("dialogueManager", &DialogueBoxControl::dialogueManager);
}

void DialogueBoxControl::onPointerClick() {
    DialogueManager* manager = dialogueManager.get();
    if (!manager)
        if (Game* game = Game::find(engine())) manager = game->dialogueManager.get();
    if (manager) manager->onDialogueBoxTapped();
}

}  // namespace game
