// Transforms and bodies: what behaviours wrote moves the bodies; what a step did moves the
// transforms.
#include <cmath>

#include "engine/content/ContentLimits.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsInternals.hpp"

namespace engine {

using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
}  // namespace

void physics_detail::World::syncForQuery() {
    if (engine.transformWrites() != syncedWrites) syncAll();
}

void physics_detail::World::syncAll() {
    std::uint64_t writes = engine.transformWrites();
    pendingReattach.clear();
    // Index loop: nothing below adds or removes bodies; re-attachments wait for the end.
    for (std::size_t i = 0; i < bodies.size(); ++i) syncBody(*bodies[i]);
    if (!pendingReattach.empty()) {
        std::vector<ColliderRecord*> moves;
        moves.swap(pendingReattach);
        for (ColliderRecord* c : moves) reattach(*c);
    }
    syncedWrites = writes;
    flushImmediate();
}

void physics_detail::World::syncBody(BodyRecord& b) {
    if (b.rigidbody) applyBodySettings(b);
    const Transform& t = b.object->transform();
    unsigned v = t.version();
    bool changed = v != b.version;
    if (changed) {
        b.version = v;
        Vec3 p = t.position();
        b2Vec2 pos(p.x, p.y);
        float angle = t.rotation() * kDegToRad;
        guardPose(b, pos, angle);
        if (pos != b.body->GetPosition() || angle != b.body->GetAngle()) {
            b.body->SetTransform(pos, angle);
            if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
            markChanged(b);
        }
        b.syncedPosition = pos;
        b.syncedAngle = angle;
        // A collider's own static body: it may have been moved under a body since.
        if (!b.rigidbody && !b.colliders.empty() && nearestBody(*b.object)) {
            for (ColliderRecord* c : b.colliders) pendingReattach.push_back(c);
            return;
        }
    }
    for (ColliderRecord* c : b.colliders) syncCollider(*c, changed);
}

void physics_detail::World::syncCollider(ColliderRecord& c, bool bodyTransformChanged) {
    const Collider& col = *c.collider;
    bool rebuild = col.size != c.size || col.offset != c.offset || col.shapeRevision_ != c.shapeRevision;
    if (c.object != c.body->object) {
        unsigned v = c.object->transform().version();
        if (v != c.version) {
            c.version = v;
            if (nearestBody(*c.object) != c.body) {
                pendingReattach.push_back(&c);
                return;
            }
            rebuild = true;  // moved, turned or scaled relative to its body: buildFixtures tells
        }
    } else if (bodyTransformChanged && c.object->transform().lossyScale() != c.scale) {
        rebuild = true;
    }
    if (rebuild) buildFixtures(c);
    else if (col.isTrigger != c.trigger) applyTrigger(c);
}

void physics_detail::World::writeBack() {
    // Bodies and transforms agree before (the step began with a sync) and after.
    bool wasSynced = engine.transformWrites() == syncedWrites;
    for (auto& rec : bodies) {
        BodyRecord& b = *rec;
        if (b.body->GetType() == b2_staticBody) continue;
        const b2Vec2& p = b.body->GetPosition();
        float a = b.body->GetAngle();
        bool moved = p != b.syncedPosition;
        bool turned = !b.freezeRotation && a != b.syncedAngle;
        if (!moved && !turned) continue;
        if (std::fabs(p.x) > limits::kMaxCoordinate || std::fabs(p.y) > limits::kMaxCoordinate) {
            // Flown out of every level (a fall with nothing below): it stops at the edge.
            b2Vec2 edge = p;
            float angle = a;
            guardPose(b, edge, angle);
            b.body->SetTransform(edge, angle);
            b.body->SetLinearVelocity(b2Vec2(0, 0));
        }
        Transform& t = b.object->transform();
        unsigned before = t.version();
        if (moved) t.setPosition(Vec3{p.x, p.y, t.position().z});
        if (turned) t.setRotation(a * kRadToDeg);
        unsigned after = t.version();
        markChanged(b);
        b.version = after;
        b.syncedPosition = p;
        b.syncedAngle = a;
        // Colliders on children moved with the body, not relative to it.
        for (ColliderRecord* c : b.colliders)
            if (c->object != b.object) c->version += after - before;
    }
    if (wasSynced) syncedWrites = engine.transformWrites();
}

}  // namespace engine
