/*
 * Keeps a collider's authored box and trigger flag in step with its record in the physics world.
 * Enabling registers the collider, which sets record_; disabling or destroying it takes the record
 * away. While record_ is set, the setters and applied content fields pass changes on to the world;
 * without it they change only the fields, which the next enabling reads. Bounds and point tests
 * work from the boxes and the transform, so they need no record.
 */
#include "engine/physics/Collider.hpp"

#include <algorithm>
#include <limits>

#include "engine/content/ContentLimits.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/PhysicsInternals.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Collider)
ENGINE_REGISTER_COMPONENT(BoxCollider2D)

namespace {
std::string checkSize(const Vec2& s) { return limits::checkBoxSize(s); }
std::string checkOffset(const Vec2& o) { return limits::checkPlace(o); }
}  // namespace

void Collider::describe(TypeBuilder<Collider>& type) {
    type.field("size", &Collider::size, &checkSize)
        .appliedBy(&Collider::applyFields)
        .field("offset", &Collider::offset, &checkOffset)
        .appliedBy(&Collider::applyFields)
        .field("isTrigger", &Collider::isTrigger)
        .appliedBy(&Collider::applyFields)
        .operation("setTrigger", &Collider::setTrigger)
        .operation("setSize", &Collider::setSize)
        .operation("setOffset", &Collider::setOffset);
}

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& type) { type.base<Collider>(); }

GameObject& Collision::gameObject() const { return collider->gameObject(); }

namespace {
physics_detail::World* worldOf(const Component& c) {
    auto* w = c.engine().findService<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}
}  // namespace

// After onDisable has removed the collider, record_ is null and nothing is left to do here.
Collider::~Collider() {
    if (record_)
        if (physics_detail::World* w = worldOf(*this)) w->removeCollider(*this);
}

void Collider::onEnable() { PhysicsWorld::of(engine()).impl().addCollider(*this); }

void Collider::onDisable() {
    if (physics_detail::World* w = worldOf(*this)) w->removeCollider(*this);
}

// Appends in the object's local units; buildFixtures applies the scale and clears its list
// beforehand.
void Collider::collectBoxes(std::vector<ColliderBox>& out) const { out.push_back({offset, size}); }

void Collider::applyFields() {
    if (!record_) return;
    physics_detail::World* w = worldOf(*this);
    // buildFixtures copies isTrigger into the record, so run first it would hide the change from
    // applyTrigger's comparison.
    w->applyTrigger(*record_);  // first: it tells the trigger pass when the flag changed
    w->buildFixtures(*record_);
}

void Collider::shapeChanged() {
    if (record_) worldOf(*this)->buildFixtures(*record_);
}

void Collider::setSize(Vec2 s) {
    size = s;
    shapeChanged();
}

void Collider::setOffset(Vec2 o) {
    offset = o;
    shapeChanged();
}

void Collider::setTrigger(bool trigger) {
    isTrigger = trigger;
    if (record_) worldOf(*this)->applyTrigger(*record_);
}

// Also null for a collider on a static body made for it alone, which has no Rigidbody2D.
Rigidbody2D* Collider::attachedBody() const { return record_ && record_->body ? record_->body->rigidbody : nullptr; }

Rect Collider::bounds() const {
    std::vector<ColliderBox> boxes;
    collectBoxes(boxes);
    const Transform& t = transform();
    if (boxes.empty()) {
        Vec2 p = t.position().xy();
        return {p, p};
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    Rect r{{inf, inf}, {-inf, -inf}};
    for (const ColliderBox& b : boxes) {
        Vec2 h = b.size * 0.5f;
        // Rotation can make any corner the extreme one: a 2 x 1 box turned 90 degrees spans 1 x 2
        // at unit scale.
        for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
            Vec2 w = t.localToWorld(Vec3{b.center + corner}).xy();
            r.min = {std::min(r.min.x, w.x), std::min(r.min.y, w.y)};
            r.max = {std::max(r.max.x, w.x), std::max(r.max.y, w.y)};
        }
    }
    return r;
}

bool Collider::overlapPoint(Vec2 worldPoint) const {
    std::vector<ColliderBox> boxes;
    collectBoxes(boxes);
    Vec2 p = transform().worldToLocal(Vec3{worldPoint}).xy();
    for (const ColliderBox& b : boxes) {
        Vec2 d = p - b.center;
        // Edges count as inside, and a negative size acts as its absolute value: centre 1 with
        // size 2 accepts local x from 0 to 2.
        if (std::fabs(d.x) <= std::fabs(b.size.x) * 0.5f && std::fabs(d.y) <= std::fabs(b.size.y) * 0.5f) return true;
    }
    return false;
}

}  // namespace engine
