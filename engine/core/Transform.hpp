#pragma once
// Position, rotation (degrees about z) and scale of a scene object, relative to its parent.
#include "engine/core/Math.hpp"

namespace engine {

class GameObject;
class Transform;

/// Hears when the world pose of a transform it watches may have changed: the transform itself
/// or one above it was written, or its object moved to another parent. The physics world's
/// bodies watch their objects this way, so that a step syncs only what moved. The watchers of a
/// transform are chained through their own link (no allocation).
class TransformWatcher {
public:
    virtual void transformMoved(bool reparented) = 0;

protected:
    ~TransformWatcher() = default;

private:
    friend class Transform;
    TransformWatcher* nextWatcher_ = nullptr;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; touch(); }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) { localRotation_ = degrees; touch(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; touch(); }

    /// World position (through every parent). Kept once worked out, until this transform or
    /// one above it is written or moves to another parent: most objects are read far more
    /// often than they move.
    Vec3 position() const {
        if (!worldKnown_) {
            world_ = worldPosition();
            worldKnown_ = true;
        }
        return world_;
    }
    void setPosition(Vec3 world);
    void setPosition(Vec2 world) { setPosition(Vec3{world, position().z}); }
    void translate(Vec3 delta) { setPosition(position() + delta); }
    /// World rotation in degrees.
    float rotation() const;
    void setRotation(float worldDegrees);
    /// World scale, as the product of the scales up the chain (rotation ignored).
    Vec3 lossyScale() const;

    /// Maps a point from this object's local space to world space, and back.
    Vec3 localToWorld(Vec3 local) const;
    Vec3 worldToLocal(Vec3 world) const;

    GameObject& gameObject() const { return *owner_; }
    /// Bumped whenever this transform or one of its parents is written; physics compares it.
    /// (The sum of the own counts up the chain, kept ready: physics asks for every body, every step.)
    unsigned version() const { return chain_; }

    /// A watcher is told of every move until it is removed (before it or this transform goes).
    void addWatcher(TransformWatcher& w);
    void removeWatcher(TransformWatcher& w);

private:
    friend class GameObject;
    Vec3 worldPosition() const;
    void touch();
    /// The chain's sum again, for this transform and everything below it (the parent changed).
    void relink();
    void bumpChain();
    void tellWatchers(bool reparented) {
        for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->transformMoved(reparented);
    }
    GameObject* owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    unsigned version_ = 0;  // writes of this transform itself
    unsigned chain_ = 0;    // version_ plus the parent's chain_
    TransformWatcher* watchers_ = nullptr;
    mutable Vec3 world_{};  // position(), while worldKnown_
    mutable bool worldKnown_ = false;
};

}  // namespace engine
