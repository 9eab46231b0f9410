/*
 * Switches the room from its dark look to its lit one in a single call: turnOnLights() activates
 * the ten lamp objects and deactivates the seven monitor ones. Each reference may be empty and is
 * then passed over, and nothing here turns the room dark again.
 */
#include "game/room/LightRoomHandler.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(LightRoomHandler)

void LightRoomHandler::describe(engine::TypeBuilder<LightRoomHandler>& type) {
    using L = LightRoomHandler;
    type.field("light1", &L::light1)
        .field("light2", &L::light2)
        .field("light3", &L::light3)
        .field("light4", &L::light4)
        .field("light5", &L::light5)
        .field("light6", &L::light6)
        .field("light7", &L::light7)
        .field("light8", &L::light8)
        .field("light9", &L::light9)
        .field("light10", &L::light10)
        .field("monitor1", &L::monitor1)
        .field("monitor2", &L::monitor2)
        .field("monitor3", &L::monitor3)
        .field("monitor4", &L::monitor4)
        .field("monitor5", &L::monitor5)
        .field("monitor6", &L::monitor6)
        .field("monitor7", &L::monitor7)
        .operation("turnOnLights", &L::turnOnLights);
}

void LightRoomHandler::turnOnLights() {
    // The list holds addresses of the references, so none is copied; a new lamp has to be added
    // here as well as in describe().
    for (auto* light : {&light1, &light2, &light3, &light4, &light5, &light6, &light7, &light8, &light9, &light10})
        if (engine::GameObject* o = light->get()) o->setActive(true);
    for (auto* monitor : {&monitor1, &monitor2, &monitor3, &monitor4, &monitor5, &monitor6, &monitor7})
        if (engine::GameObject* o = monitor->get()) o->setActive(false);
}

}  // namespace game
