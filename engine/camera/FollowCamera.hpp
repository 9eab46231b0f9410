#pragma once
// A virtual camera that the main camera follows: it tracks a target with damping, shakes by a
// noise channel and is fenced in by a confiner shape.
//
/// Contracts:
/// - Each frame, after every lateUpdate, the camera service steps every enabled follow camera in
///   game time: its object moves towards the target (plus `followOffset`) on x and y, keeping its
///   own z; a damping of 0 on an axis is rigid, a damping of d > 0 closes 99% of the gap in d
///   seconds, never overshooting. On its first step with a target it jumps onto the target.
/// - Noise: a deterministic smooth offset within `amplitudeGain * noiseAmplitude` world units on
///   each axis, whose speed scales with `frequencyGain`. It is added to what the main camera
///   sees, not to the follow camera's own position. A gain of 0 is no shake at all.
/// - Confiner: the shape is the collider `boundingShape`, or else the collider of the object at
///   `boundingShapeName` (active or not); none: no fence. The view (orthographicSize high, times
///   the screen's aspect wide) is kept inside the shape's bounds, both for the follow camera's
///   own position and for the shaken view; on an axis where the shape is smaller than the view,
///   the view is centred on the shape. The shape's bounds are read once and cached; a change of shape re-reads them,
///   and so does invalidateConfinerCache() (for a shape that moved or changed size).
/// - Keep it on an object of its own, not on the main camera's.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {

class FollowCamera : public Component {
public:
    Ref<GameObject> follow;
    Vec2 followOffset{0, 0};
    Vec2 damping{1, 1};
    float orthographicSize = 5;
    int priority = 10;

    // noise channel
    float amplitudeGain = 0;
    float frequencyGain = 1;
    /// World units of shake at an amplitude gain of 1.
    float noiseAmplitude = 0.05f;

    // confiner
    Ref<Collider> boundingShape;
    /// Path of the object whose collider is the shape, used while `boundingShape` is empty.
    std::string boundingShapeName;

    void setFollow(GameObject* target) { follow = target; }
    /// The same by object path, for content and scripts (a warning when there is no such object).
    void setFollowByName(const std::string& path);
    /// Jumps onto the target at the next step instead of moving smoothly.
    void snapToTarget() { snapPending_ = true; }

    void setBoundingShape(Collider* shape);
    /// The shape by object path, for content and scripts.
    void setBoundingShapeByName(const std::string& path);
    /// Forgets the cached bounds: the shape is read again at the next step.
    void invalidateConfinerCache() { cacheValid_ = false; }
    /// The confiner's bounds as cached (read now if the cache is stale). False with no shape.
    bool confinerBounds(Rect& out);
    /// The position nearest to `position` at which a view of these half extents lies inside
    /// `shape` (centred on the shape along an axis where the view is larger).
    static Vec2 confine(Vec2 position, Vec2 halfExtents, const Rect& shape);

    /// Moves the camera by one frame of `dt` seconds for a screen of this aspect (width over
    /// height). Called by the camera service.
    void step(float dt, float aspect);
    /// Where the main camera looks after the last step: the follow position, shaken and fenced.
    Vec3 viewPosition() const { return view_; }
    /// The noise channel's offset at its current time.
    Vec2 noiseOffset() const;

    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<FollowCamera>& type);

private:
    void rebuildConfinerCache();
    Vec3 view_{};
    Ref<Collider> cachedShape_;
    Rect cachedBounds_{};
    bool cacheValid_ = false;
    bool cacheHasShape_ = false;
    double noiseTime_ = 0;
    bool snapPending_ = true;
    /// The share of the gap an axis closes in a frame, for the frame time and damping it was
    /// last worked out for: frames of one length ask for the same one every frame.
    struct DampShare {
        float dt = -1, damping = -1, share = 0;
        float of(float frameTime, float dampingTime);
    };
    DampShare dampX_, dampY_;
    static float damp(float current, float target, float damping, float dt, DampShare& memo);
};

}  // namespace engine
