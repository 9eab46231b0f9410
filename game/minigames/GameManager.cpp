/*
 * Registers the component and its two fields under their names; it adds no behaviour of its own.
 */
#include "game/minigames/GameManager.hpp"

#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/minigames/Puzzle.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(GameManager)

void GameManager::describe(engine::TypeBuilder<GameManager>& type) {
    type.field("scalingRatio", &GameManager::scalingRatio).field("puzzles", &GameManager::puzzles);
}

}  // namespace game
