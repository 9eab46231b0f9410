/*
 * Maps points between an object's local space and the world by recursing through its parents, and
 * keeps the change counts and cached positions of the subtree current. A setter stores a local
 * value and then calls touch, which sends bumpChain down through the children. relink makes a
 * similar walk after a change of parent, but recomputes the counts from the top. Both walks clear
 * worldKnown_, so that position() works its value out again.
 */
#include "engine/core/Transform.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

const Transform* parentOf(const Transform& t) {
    GameObject* p = t.gameObject().parent();
    return p ? &p->transform() : nullptr;
}
}  // namespace

Vec3 Transform::localToWorld(Vec3 v) const {
    // Scale, then rotation, then translation. With scale 2, rotation 90 and position (10,0), the
    // point (1,0) becomes (2,0), then (0,2), then (10,2).
    Vec3 s{v.x * localScale_.x, v.y * localScale_.y, v.z * localScale_.z};
    Vec3 r = s;
    if (localRotation_ != 0) {
        float c = std::cos(localRotation_ * kDegToRad), sn = std::sin(localRotation_ * kDegToRad);
        r = {s.x * c - s.y * sn, s.x * sn + s.y * c, s.z};
    }
    Vec3 p = r + localPosition_;
    const Transform* parent = parentOf(*this);
    return parent ? parent->localToWorld(p) : p;
}

Vec3 Transform::worldToLocal(Vec3 w) const {
    const Transform* parent = parentOf(*this);
    // Undoes localToWorld in reverse, so the outermost parent is undone first and this transform's
    // scale last.
    Vec3 p = parent ? parent->worldToLocal(w) : w;
    Vec3 d = p - localPosition_;
    if (localRotation_ != 0) {
        float c = std::cos(-localRotation_ * kDegToRad), sn = std::sin(-localRotation_ * kDegToRad);
        d = {d.x * c - d.y * sn, d.x * sn + d.y * c, d.z};
    }
    // An axis scaled to zero cannot be inverted; its coordinate comes back as 0 instead of
    // infinity or nan.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

Vec3 Transform::worldPosition() const {
    const Transform* parent = parentOf(*this);
    // localPosition_ is already in the parent's space, so this transform's own rotation and scale
    // must not be applied to it.
    return parent ? parent->localToWorld(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* parent = parentOf(*this);
    localPosition_ = parent ? parent->worldToLocal(world) : world;
    touch();
}

float Transform::rotation() const {
    const Transform* parent = parentOf(*this);
    return localRotation_ + (parent ? parent->rotation() : 0.0f);
}

void Transform::setRotation(float worldDegrees) {
    const Transform* parent = parentOf(*this);
    localRotation_ = worldDegrees - (parent ? parent->rotation() : 0.0f);
    touch();
}

Vec3 Transform::lossyScale() const {
    const Transform* parent = parentOf(*this);
    if (!parent) return localScale_;
    Vec3 p = parent->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void Transform::touch() {
    ++version_;
    bumpChain();
}

void Transform::bumpChain() {
    // A write counts once in the chain of every transform below it, too.
    ++chain_;
    // Cleared before the watchers are told, so one that reads position() from its callback gets
    // the new value.
    worldKnown_ = false;
    if (watchers_) tellWatchers(false);
    for (std::size_t i = 0, n = owner_->childCount(); i < n; ++i) {
        Transform& below = owner_->child(i).transform();
        // Most transforms below are leaves that nobody watches (the pictures of a parallax layer,
        // the parts of a guard): those are counted here rather than through another call.
        if (below.watchers_ || below.owner_->childCount() > 0) {
            below.bumpChain();
        } else {
            ++below.chain_;
            below.worldKnown_ = false;
        }
    }
}

void Transform::relink() {
    const Transform* parent = parentOf(*this);
    // Reads the parent's chain_, which must already be right: hence the children are relinked only
    // after this sum is stored.
    chain_ = version_ + (parent ? parent->chain_ : 0u);
    worldKnown_ = false;
    if (watchers_) tellWatchers(true);
    for (std::size_t i = 0, n = owner_->childCount(); i < n; ++i) owner_->child(i).transform().relink();
}

void Transform::addWatcher(TransformWatcher& w) {
    w.nextWatcher_ = watchers_;
    watchers_ = &w;
}

void Transform::removeWatcher(TransformWatcher& w) {
    // Walks the links themselves rather than the watchers, so removing the head needs no special
    // case. An unknown watcher changes nothing.
    for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_)
        if (*at == &w) {
            *at = w.nextWatcher_;
            w.nextWatcher_ = nullptr;
            return;
        }
}

}  // namespace engine
