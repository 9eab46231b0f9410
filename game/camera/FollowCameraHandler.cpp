/*
 * Moves its own object towards a watched one at a limited speed, for follow cameras to track.
 * awake registers it with the hub, start picks the player if there is one and jumps there, and
 * update then takes one step per frame. Changing the watched object only changes where the next
 * steps lead, while cutToTarget skips the way. A temporary speed-up runs as a routine beside
 * update, and the two share speedFollowCamera.
 */
#include "game/camera/FollowCameraHandler.hpp"

#include <algorithm>

#include "engine/camera/FollowCamera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(FollowCameraHandler)

void FollowCameraHandler::describe(engine::TypeBuilder<FollowCameraHandler>& type) {
    using F = FollowCameraHandler;
    type.field("gameObjectToFollow", &F::gameObjectToFollow)
        .field("speedFollowCamera", &F::speedFollowCamera)
        .field("defaultSpeed", &F::defaultSpeed)
        .field("temporarySpeed", &F::temporarySpeed)
        .field("coroutineIsRunning", &F::coroutineIsRunning)
        .operation("followGameObject", &F::followGameObject)
        .operation("changeGameObjectToFollowByName", &F::changeGameObjectToFollowByName)
        .operation("temporaryFollowCameraSpeed", &F::temporaryFollowCameraSpeed)
        .operation("cutToTarget", &F::cutToTarget);
}

void FollowCameraHandler::awake() {
    if (!game) game = Game::find(engine());
    if (!game) return;
    game->followCameraHandler = this;
    // Replaces whatever speed content gave; defaultSpeed is the one to tune.
    speedFollowCamera = defaultSpeed;
}

void FollowCameraHandler::start() {
    if (!game) return;
    // The hub's player takes precedence over an object named in content, which is kept only when
    // there is no player.
    if (PlayerController* player = game->player.get()) gameObjectToFollow = &player->gameObject();
    if (!gameObjectToFollow) {
        engine().log().warning("FollowCameraHandler \"" + gameObject().path() + "\": no player to follow");
        return;
    }
    // Start on the player, so the level does not open with a pan from wherever the target sat.
    // The player places itself at its spawn point when it first runs, which may be after this:
    // the first frame jumps again.
    jumpToTarget();
    followGameObject();
    jumpPending_ = true;
}

void FollowCameraHandler::update() {
    if (jumpPending_) {
        jumpPending_ = false;
        jumpToTarget();
    }
    followGameObject();
}

void FollowCameraHandler::jumpToTarget() {
    // Copies the target's z as well; followGameObject sets it back to 0 with its next step.
    if (engine::GameObject* target = gameObjectToFollow.get()) transform().setPosition(target->transform().position());
}

void FollowCameraHandler::cutToTarget() {
    // This object moves first, because the cameras below follow it and not the watched one.
    jumpToTarget();
    for (engine::FollowCamera* camera : engine().findAll<engine::FollowCamera>())
        if (camera->follow.get() == &gameObject()) camera->snapToTarget();
}

// Deactivation ends a raised period's routine before it can restore the speed.
void FollowCameraHandler::onDisable() {
    // If the flag stayed set, temporaryFollowCameraSpeed would ignore every later request.
    if (!coroutineIsRunning) return;
    coroutineIsRunning = false;
    speedFollowCamera = defaultSpeed;
}

void FollowCameraHandler::followGameObject() {
    engine::GameObject* target = gameObjectToFollow.get();
    if (!target) return;
    // Speed 5 with a frame of 0.02 s gives a step of 0.1 units. The floor at 0 keeps a negative
    // speed from giving a negative step.
    float step = std::max(0.0f, speedFollowCamera * engine().time().deltaTime());
    engine::Vec2 next = engine::moveTowards(transform().position().xy(), target->transform().position().xy(), step);
    transform().setPosition(engine::Vec3{next, 0});
}

void FollowCameraHandler::changeGameObjectToFollowByName(const std::string& path) {
    engine::GameObject* target = engine().find(path);
    if (!target)
        engine().log().warning("FollowCameraHandler \"" + gameObject().path() + "\": no object \"" + path + "\" to follow");
    // Assigned even when nothing was found: the target is then null and this object stands still
    // until it gets another.
    gameObjectToFollow = target;
}

void FollowCameraHandler::temporaryFollowCameraSpeed(float time) {
    // A running period is not extended: asking for 3 seconds midway through a 2-second period
    // still ends it after the 2.
    if (coroutineIsRunning) return;
    startRoutine(temporarySpeedRoutine(time));
}

engine::Routine FollowCameraHandler::temporarySpeedRoutine(float time) {
    coroutineIsRunning = true;
    speedFollowCamera = temporarySpeed;
    // update goes on meanwhile and reads the raised speed: with the defaults, 20 units take 2
    // seconds instead of 4.
    co_await engine::seconds(time);
    speedFollowCamera = defaultSpeed;
    coroutineIsRunning = false;
}

}  // namespace game
