#pragma once
// A short, decaying shake of the follow camera: its noise channel's amplitude gain starts at the
// requested intensity and falls linearly to 0 over the shake's length. Sits on the follow-camera
// object ("CM vcam1").
#include "engine/core/Component.hpp"

namespace engine {
class FollowCamera;
}

namespace game {

class Game;

class ShakeCamera : public engine::Component {
public:
    engine::Ref<engine::FollowCamera> virtualCamera;
    /// The camera whose noise channel is driven (our follow camera carries its own).
    engine::Ref<engine::FollowCamera> cameraShake;
    engine::Ref<Game> game;
    float startIntensity = 0;
    float timer = 0;
    float totaltimer = 0;

    void awake() override;
    void start() override;
    void update() override { shakeCameraStatus(); }

    /// Starts a shake (or restarts a running one with the new values).
    void ActivateshakeCamera(float intensity, float time);
    /// One decay step.
    void shakeCameraStatus();

    static void describe(engine::TypeBuilder<ShakeCamera>& type);

private:
    void setGain(float gain);
};

}  // namespace game
