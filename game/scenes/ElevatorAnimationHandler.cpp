/*
 * Runs an elevator's door cycle and keeps its call button in step with the scenario data. The
 * doors move on request, through a routine that raises "Open", waits and lowers it. The button is
 * polled: update() calls updateElevatorButton2() each frame, which reads the gate and passes it to
 * updateElevatorButton().
 */
#include "game/scenes/ElevatorAnimationHandler.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ElevatorAnimationHandler)

void ElevatorAnimationHandler::describe(engine::TypeBuilder<ElevatorAnimationHandler>& type) {
    using E = ElevatorAnimationHandler;
    type.field("ButtonOn", &E::ButtonOn)
        .field("ButtonOff", &E::ButtonOff)
        .operation("startElevatorAnimationHandler", &E::startElevatorAnimationHandler)
        .operation("updateElevatorButton", &E::updateElevatorButton);
}

void ElevatorAnimationHandler::awake() {
    if (!game) game = Game::find(engine());
}

void ElevatorAnimationHandler::start() { anim = getComponent<engine::Animator>(); }

void ElevatorAnimationHandler::startElevatorAnimationHandler(float time) {
    // Covers a call that arrives before start() has taken the Animator.
    if (!anim) anim = getComponent<engine::Animator>();
    startRoutine(OpenAndCloseElevator(time));
}

engine::Routine ElevatorAnimationHandler::OpenAndCloseElevator(float time) {
    if (anim) anim->setBool("Open", true);
    co_await engine::seconds(time);
    if (anim) anim->setBool("Open", false);
}

void ElevatorAnimationHandler::updateElevatorButton(bool flag) {
    // Written only on a change: this runs every frame.
    if (engine::GameObject* on = ButtonOn.get(); on && on->activeSelf() != flag) on->setActive(flag);
    // The unlit button is the mirror image: for `flag` true it must be inactive, so being active,
    // equal to `flag`, is the case that needs a write.
    if (engine::GameObject* off = ButtonOff.get(); off && off->activeSelf() == flag) off->setActive(!flag);
}

void ElevatorAnimationHandler::updateElevatorButton2() {
    // A missing hub or missing scenario data counts as a closed gate, so the unlit button shows.
    updateElevatorButton(game && game->scenarioData && game->scenarioData->Elevator1);
}

}  // namespace game
