// The follow camera: damped tracking, noise shake and the confiner fence.
#include "engine/camera/FollowCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraService.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

// Each step works in stages: the object's own position is damped towards the target and fenced,
// then a shaken copy of it, fenced again, becomes the view that the camera service hands to the
// main camera. Only the unshaken position goes back to the transform, so the next step's damping
// starts from it and shake never builds up. The confiner's setters just mark the cached bounds
// stale, and the next query reads them again. Enabling adds the camera to the service that drives
// the steps, disabling takes it out.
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
        .field("boundingShape", &FollowCamera::boundingShape)
        .field("boundingShapeName", &FollowCamera::boundingShapeName)
        .operation("setFollowByName", &FollowCamera::setFollowByName)
        .operation("snapToTarget", &FollowCamera::snapToTarget)
        .operation("setBoundingShapeByName", &FollowCamera::setBoundingShapeByName)
        .operation("invalidateConfinerCache", &FollowCamera::invalidateConfinerCache);
}

namespace {

// ln(0.01): a damping time leaves 1% of the gap.
constexpr float kLogResidual = -4.60517019f;

// Three sines at unrelated frequencies, weights summing to 1: smooth, never repeating in any
// way a player notices, and always within [-1, 1].
float smoothNoise(double t, double phase) {
    constexpr double kTau = 6.283185307179586;
    return float(0.5 * std::sin(kTau * 3.1 * t + phase) + 0.3 * std::sin(kTau * 7.3 * t + phase * 1.7) +
                 0.2 * std::sin(kTau * 12.9 * t + phase * 2.9));
}

}  // namespace

float FollowCamera::DampShare::of(float frameTime, float dampingTime) {
    // The memo starts at -1 for both inputs, which damp() never passes, so the first call works
    // the share out.
    if (frameTime != dt || dampingTime != damping) {
        dt = frameTime;
        damping = dampingTime;
        // Exponential decay makes the result independent of frame rate: with a damping of 1, a
        // step of 0.5 s closes 90% of the gap, and two of them leave 0.1 * 0.1 = 1%, as one step
        // of 1 s does.
        share = 1 - std::exp(kLogResidual * dt / damping);
    }
    return share;
}

float FollowCamera::damp(float current, float target, float damping, float dt, DampShare& memo) {
    // Tested before the time, so a rigid axis reaches its target even in a frame of zero length;
    // it also keeps a zero damping out of the division in DampShare::of.
    if (damping <= 0) return target;
    if (dt <= 0) return current;
    return current + (target - current) * memo.of(dt, damping);
}

void FollowCamera::onEnable() {
    snapPending_ = true;
    // Gives viewPosition() a sensible answer before the first step.
    view_ = transform().position();
    CameraService::of(engine()).add(*this);
}

void FollowCamera::onDisable() { CameraService::of(engine()).remove(*this); }

void FollowCamera::setFollowByName(const std::string& path) {
    GameObject* target = engine().find(path);
    if (!target) engine().log().warning("FollowCamera \"" + gameObject().path() + "\": no object \"" + path + "\" to follow");
    // An unknown path clears the target, and step() then stops tracking. No snap is requested, so
    // a new target is approached with damping.
    follow = target;
}

void FollowCamera::setBoundingShape(Collider* shape) {
    boundingShape = shape;
    // A name left here would take over as the fence when `shape` is null.
    boundingShapeName.clear();
    cacheValid_ = false;
}

void FollowCamera::setBoundingShapeByName(const std::string& path) {
    // The reference outranks the name, so it has to go for the name to count. The path is looked
    // up at the next confinerBounds().
    boundingShape.reset();
    boundingShapeName = path;
    cacheValid_ = false;
}

void FollowCamera::rebuildConfinerCache() {
    Collider* shape = boundingShape.get();
    if (!shape && !boundingShapeName.empty()) {
        // Shapes are often kept on inactive objects: they are bounds, not walls.
        GameObject* o = engine().findAny(boundingShapeName);
        shape = o ? o->getComponent<Collider>() : nullptr;
        if (!shape)
            engine().log().warning("FollowCamera \"" + gameObject().path() + "\": no collider at \"" +
                                   boundingShapeName + "\" for the confiner");
    }
    cachedShape_ = shape;
    // A failed lookup is cached as well, so its warning is not repeated on every step.
    cacheHasShape_ = shape != nullptr;
    if (shape) cachedBounds_ = shape->bounds();
    cacheValid_ = true;
}

bool FollowCamera::confinerBounds(Rect& out) {
    Collider* wanted = boundingShape.get();
    // Catches another shape assigned straight to the public field, which leaves cacheValid_ set.
    bool swapped = wanted && wanted != cachedShape_.get();
    bool lost = cacheHasShape_ && !cachedShape_;  // the shape went with its scene
    if (!cacheValid_ || swapped || lost) rebuildConfinerCache();
    if (!cacheHasShape_) return false;
    out = cachedBounds_;
    return true;
}

Vec2 FollowCamera::confine(Vec2 position, Vec2 half, const Rect& shape) {
    auto axis = [](float v, float h, float lo, float hi) {
        // For a half view of 5, a shape from 0 to 20 limits the centre to 5..15, while one from 0
        // to 8 gives 4. Returning here also keeps clamp's lower bound from exceeding its upper
        // one.
        if (hi - lo <= 2 * h) return (lo + hi) * 0.5f;
        return std::clamp(v, lo + h, hi - h);
    };
    return {axis(position.x, half.x, shape.min.x, shape.max.x), axis(position.y, half.y, shape.min.y, shape.max.y)};
}

Vec2 FollowCamera::noiseOffset() const {
    float a = amplitudeGain * noiseAmplitude;
    if (a == 0) return {};
    // Both axes share one clock; the different phases keep the shake from running along a
    // diagonal.
    return {a * smoothNoise(noiseTime_, 0.0), a * smoothNoise(noiseTime_, 2.1)};
}

void FollowCamera::step(float dt, float aspect) {
    Vec3 p = transform().position();
    if (GameObject* target = follow.get()) {
        Vec2 goal = target->transform().position().xy() + followOffset;
        // The flag stays set while there is no target, so the jump waits for the first step that
        // has one.
        if (snapPending_) {
            p.x = goal.x;
            p.y = goal.y;
            snapPending_ = false;
        } else {
            p.x = damp(p.x, goal.x, damping.x, dt, dampX_);
            p.y = damp(p.y, goal.y, damping.y, dt, dampY_);
        }
    }
    Rect shape;
    bool fenced = confinerBounds(shape);
    Vec2 half{orthographicSize * aspect, orthographicSize};
    if (fenced) {
        Vec2 inside = confine(p.xy(), half, shape);
        p.x = inside.x;
        p.y = inside.y;
    }
    // With neither a target nor a fence, the object stays wherever other code puts it.
    if (follow || fenced) transform().setPosition(p);

    // The shake is fenced too: a hit near the level's edge must not show what lies beyond it.
    // (Without one the view is the fenced position already.)
    noiseTime_ += double(dt) * frequencyGain;
    const Vec2 shake = noiseOffset();
    Vec2 view = p.xy() + shake;
    if (fenced && (shake.x != 0 || shake.y != 0)) view = confine(view, half, shape);
    view_ = Vec3{view, p.z};
}

}  // namespace engine
