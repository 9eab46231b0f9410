/*
 * Hands a pointer click on a room object to the InteractionCheck beside it: start() looks the
 * check up on the same object, and a click does nothing while none is found.
 */
#include "game/room/InteractionOnMouse.hpp"

#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/room/InteractionCheck.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(InteractionOnMouse)

void InteractionOnMouse::describe(engine::TypeBuilder<InteractionOnMouse>& type) {
    type.field("interaction", &InteractionOnMouse::interaction);
}

void InteractionOnMouse::start() { interaction = getComponent<InteractionCheck>(); }

void InteractionOnMouse::onPointerClick() {
    if (InteractionCheck* check = interaction.get()) check->IteractionCheck();
}

}  // namespace game
