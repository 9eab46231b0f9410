/*
 * Plays one open-and-shut cycle of a door for each request. startDoorAnimationHandler() starts a
 * routine that sets the Animator's bool "Open", waits and clears it, so the caller returns at once
 * while the door is still open.
 */
#include "game/scenes/DoorAnimationHandler.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(DoorAnimationHandler)

void DoorAnimationHandler::describe(engine::TypeBuilder<DoorAnimationHandler>& type) {
    type.operation("startDoorAnimationHandler", &DoorAnimationHandler::startDoorAnimationHandler);
}

void DoorAnimationHandler::awake() {
    if (!game) game = Game::find(engine());
}

void DoorAnimationHandler::start() { anim = getComponent<engine::Animator>(); }

void DoorAnimationHandler::startDoorAnimationHandler(float time) {
    // A door used before its first run (the frame it appeared) still has its animation to take.
    if (!anim) anim = getComponent<engine::Animator>();
    startRoutine(OpenAndCloseDoor(time));
}

engine::Routine DoorAnimationHandler::OpenAndCloseDoor(float time) {
    if (anim) anim->setBool("Open", true);
    co_await engine::seconds(time);
    // The Animator is tested again here because the check before the wait says nothing about the
    // state `time` seconds later.
    if (anim) anim->setBool("Open", false);
}

}  // namespace game
