/*
 * Registers a pad's tap state; RythmPuzzleController::verifyClick updates isclicked on the pads as
 * taps come in.
 */
#include "game/minigames/PuzzleItem.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzleItem)

void PuzzleItem::describe(engine::TypeBuilder<PuzzleItem>& type) {
    type.field("isclicked", &PuzzleItem::isclicked).field("orderOfClick", &PuzzleItem::orderOfClick);
}

}  // namespace game
