/*
 * Drives the follow camera's noise gain from a countdown. ActivateshakeCamera sets the intensity
 * and both timers, and shakeCameraStatus, run from update, turns the time left into a gain. Other
 * code reaches it through the game hub, where start registers it.
 */
#include "game/camera/ShakeCamera.hpp"

#include "engine/camera/FollowCamera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ShakeCamera)

void ShakeCamera::describe(engine::TypeBuilder<ShakeCamera>& type) {
    using S = ShakeCamera;
    type.field("startIntensity", &S::startIntensity)
        .field("timer", &S::timer)
        .field("totaltimer", &S::totaltimer)
        .operation("shakeCameraStatus", &S::shakeCameraStatus);
}

void ShakeCamera::awake() {
    virtualCamera = getComponent<engine::FollowCamera>();
    if (!virtualCamera)
        engine().log().warning("ShakeCamera \"" + gameObject().path() + "\": no FollowCamera on this object to shake");
    if (!game) game = Game::find(engine());
}

void ShakeCamera::start() {
    if (game) game->shakeCamera = this;
    cameraShake = virtualCamera;
}

void ShakeCamera::setGain(float gain) {
    if (engine::FollowCamera* c = cameraShake.get()) c->amplitudeGain = gain;
}

void ShakeCamera::ActivateshakeCamera(float intensity, float time) {
    setGain(intensity);
    startIntensity = intensity;
    timer = time;
    totaltimer = time;
}

void ShakeCamera::shakeCameraStatus() {
    // An intensity of 4 over 2 seconds has, after 0.5 s, timer 1.5, weight 1 - 1.5 / 2 = 0.25 and
    // gain 3. Once the time is up the weight is held at 1, so the gain stays 0 while the timer
    // moves between 0 and just below it.
    if (timer >= 0) {
        timer -= engine().time().deltaTime();
        // A shake that never started (length 0) has nothing to blend: it is over.
        float weight = totaltimer > 0 ? engine::clamp01(1 - timer / totaltimer) : 1.0f;
        setGain(engine::lerp(startIntensity, 0.0f, weight));
    } else {
        timer = 0;
        setGain(0);
    }
}

}  // namespace game
