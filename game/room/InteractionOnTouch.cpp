/*
 * Runs the InteractionCheck of its own object when OnTouchDown is called: start() fetches the
 * check once, and without one the call does nothing; describe() offers the call to content as an
 * operation.
 */
#include "game/room/InteractionOnTouch.hpp"

#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/room/InteractionCheck.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(InteractionOnTouch)

void InteractionOnTouch::describe(engine::TypeBuilder<InteractionOnTouch>& type) {
    type.field("interaction", &InteractionOnTouch::interaction).operation("OnTouchDown", &InteractionOnTouch::OnTouchDown);
}

void InteractionOnTouch::start() { interaction = getComponent<InteractionCheck>(); }

void InteractionOnTouch::OnTouchDown() {
    if (InteractionCheck* check = interaction.get()) check->IteractionCheck();
}

}  // namespace game
