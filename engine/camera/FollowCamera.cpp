// The follow camera: damped tracking, noise shake and the confiner fence.
#include "engine/camera/FollowCamera.hpp"

#include <cmath>

#include "engine/camera/CameraService.hpp"
#include "engine/core/Engine.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(FollowCamera)

void FollowCamera::describe(TypeBuilder<FollowCamera>& type) {
    type.field("follow", &FollowCamera::follow)
        .field("followOffset", &FollowCamera::followOffset)
        .field("damping", &FollowCamera::damping)
        .field("orthographicSize", &FollowCamera::orthographicSize)
        .field("priority", &FollowCamera::priority)
        .field("amplitudeGain", &FollowCamera::amplitudeGain)
        .field("frequencyGain", &FollowCamera::frequencyGain)
        .field("noiseAmplitude", &FollowCamera::noiseAmplitude)
        .operation("setFollowByName", &FollowCamera::setFollowByName)
        .operation("snapToTarget", &FollowCamera::snapToTarget);
}

namespace {

// ln(0.01): a damping time leaves 1% of the gap.
constexpr float kLogResidual = -4.60517019f;

float damp(float current, float target, float damping, float dt) {
    if (damping <= 0) return target;
    if (dt <= 0) return current;
    return current + (target - current) * (1 - std::exp(kLogResidual * dt / damping));
}

// Three sines at unrelated frequencies, weights summing to 1: smooth, never repeating in any
// way a player notices, and always within [-1, 1].
float smoothNoise(double t, double phase) {
    constexpr double kTau = 6.283185307179586;
    return float(0.5 * std::sin(kTau * 3.1 * t + phase) + 0.3 * std::sin(kTau * 7.3 * t + phase * 1.7) +
                 0.2 * std::sin(kTau * 12.9 * t + phase * 2.9));
}

}  // namespace

void FollowCamera::onEnable() {
    snapPending_ = true;
    view_ = transform().position();
    CameraService::of(engine()).add(*this);
}

void FollowCamera::onDisable() { CameraService::of(engine()).remove(*this); }

void FollowCamera::setFollowByName(const std::string& path) {
    GameObject* target = engine().find(path);
    if (!target) engine().log().warning("FollowCamera \"" + gameObject().path() + "\": no object \"" + path + "\" to follow");
    follow = target;
}

Vec2 FollowCamera::noiseOffset() const {
    float a = amplitudeGain * noiseAmplitude;
    if (a == 0) return {};
    return {a * smoothNoise(noiseTime_, 0.0), a * smoothNoise(noiseTime_, 2.1)};
}

void FollowCamera::step(float dt, float aspect) {
    Vec3 p = transform().position();
    if (GameObject* target = follow.get()) {
        Vec2 goal = target->transform().position().xy() + followOffset;
        if (snapPending_) {
            p.x = goal.x;
            p.y = goal.y;
            snapPending_ = false;
        } else {
            p.x = damp(p.x, goal.x, damping.x, dt);
            p.y = damp(p.y, goal.y, damping.y, dt);
        }
        transform().setPosition(p);
    }
    noiseTime_ += double(dt) * frequencyGain;
    Vec2 shake = noiseOffset();
    view_ = Vec3{p.x + shake.x, p.y + shake.y, p.z};
    (void)aspect;
}

}  // namespace engine
