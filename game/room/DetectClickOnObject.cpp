/*
 * Writes one fixed line to the engine's log whenever its object is clicked, and has no fields to
 * publish.
 */
#include "game/room/DetectClickOnObject.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(DetectClickOnObject)

void DetectClickOnObject::describe(engine::TypeBuilder<DetectClickOnObject>&) {}

void DetectClickOnObject::onPointerClick() { engine().log().info("CLICOU"); }

}  // namespace game
