// Transforms and bodies: what behaviours wrote moves the bodies; what a step did moves the
// transforms.
#include <algorithm>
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

void physics_detail::BodyRecord::transformMoved(bool toOtherParent) {
    reparented |= toOtherParent;
    world->noteMoved(*this);
}

void physics_detail::ColliderRecord::transformMoved(bool toOtherParent) {
    reparented |= toOtherParent;
    if (body) world->noteMoved(*body);
}

void physics_detail::World::noteMoved(BodyRecord& b) {
    if (b.queued || &b == writingBack) return;
    b.queued = true;
    movedBodies.push_back(&b);
}

void physics_detail::World::forgetMoved(BodyRecord& b) {
    if (!b.queued) return;
    std::erase(movedBodies, &b);
    b.queued = false;
}

void physics_detail::World::trackMoving(BodyRecord& b) {
    bool moving = b.body->GetType() != b2_staticBody;
    if (moving == (b.movingIndex != BodyRecord::kNotMoving)) return;
    if (!moving) return stopTracking(b);
    b.movingIndex = movingBodies.size();
    movingBodies.push_back(&b);
}

void physics_detail::World::stopTracking(BodyRecord& b) {
    if (b.movingIndex == BodyRecord::kNotMoving) return;
    BodyRecord* last = movingBodies.back();
    movingBodies[b.movingIndex] = last;
    last->movingIndex = b.movingIndex;
    movingBodies.pop_back();
    b.movingIndex = BodyRecord::kNotMoving;
}

void physics_detail::World::watchCollider(ColliderRecord& c) {
    if (c.watching) return;
    c.object->transform().addWatcher(c);
    c.watching = true;
}

void physics_detail::World::unwatchCollider(ColliderRecord& c) {
    if (!c.watching) return;
    c.object->transform().removeWatcher(c);
    c.watching = false;
    c.reparented = false;
}

void physics_detail::World::syncAll() {
    pendingReattach.clear();
    // Kinematic bodies only ever touch dynamic ones: with none in the world, Box2D has nothing
    // to do for a kinematic body that was carried to a new place.
    kinematicTouchesAnything = false;
    for (const BodyRecord* m : movingBodies) kinematicTouchesAnything |= m->body->GetType() == b2_dynamicBody;
    updateParking();
    // In the order of the world's list: Box2D's results depend on the order in which bodies
    // are moved, and a walk over every body went that way. Nothing below adds or removes
    // bodies; re-attachments wait for the end.
    syncingBodies.swap(movedBodies);
    std::sort(syncingBodies.begin(), syncingBodies.end(), [](const BodyRecord* a, const BodyRecord* b) {
        return a->index < b->index;
    });
    for (BodyRecord* b : syncingBodies) {
        b->queued = false;
        syncBody(*b);
    }
    syncingBodies.clear();
    if (!pendingReattach.empty()) {
        std::vector<ColliderRecord*> moves;
        moves.swap(pendingReattach);
        for (ColliderRecord* c : moves) reattach(*c);
    }
    if (!immediateEvents.empty()) flushImmediate();
}

namespace {
/// A kinematic body asleep (so at rest) where no dynamic body is: Box2D has nothing to find or
/// solve for it.
bool parkable(const b2Body& body, bool kinematicTouchesAnything) {
    return !kinematicTouchesAnything && body.GetType() == b2_kinematicBody && !body.IsAwake();
}
}  // namespace

void physics_detail::World::updateParking() {
    // First back into the broad phase, what woke or may now be touched (a dynamic body came).
    // From the end, as unpark moves the last one into the place it frees.
    for (std::size_t i = parkedBodies.size(); i-- > 0;)
        if (!parkable(*parkedBodies[i]->body, kinematicTouchesAnything)) unpark(*parkedBodies[i]);
    if (kinematicTouchesAnything) return;
    for (BodyRecord* b : movingBodies)
        if (!b->parked && parkable(*b->body, kinematicTouchesAnything)) park(*b);
}

void physics_detail::World::park(BodyRecord& b) {
    b.body->SetEnabled(false);  // its boxes leave the broad phase; the body keeps its pose
    b.parked = true;
    b.parkedIndex = parkedBodies.size();
    parkedBodies.push_back(&b);
}

void physics_detail::World::unpark(BodyRecord& b) {
    forgetParked(b);
    b.body->SetEnabled(true);  // Box2D looks for its pairs in the next step
}

void physics_detail::World::forgetParked(BodyRecord& b) {
    if (!b.parked) return;
    BodyRecord* last = parkedBodies.back();
    parkedBodies[b.parkedIndex] = last;
    last->parkedIndex = b.parkedIndex;
    parkedBodies.pop_back();
    b.parked = false;
}

b2AABB physics_detail::World::fixtureBox(const b2Fixture& f) {
    if (f.GetBody()->IsEnabled()) return f.GetAABB(0);
    const ColliderRecord& c = *recordOf(const_cast<b2Fixture*>(&f));
    std::size_t i = 0;
    while (c.fixtures[i] != &f) ++i;  // a collider has one fixture or a few
    return parkedFixtureBox(c, i);
}

b2AABB physics_detail::World::parkedFixtureBox(const ColliderRecord& c, std::size_t i) {
    const b2Fixture& f = *c.fixtures[i];
    const b2Transform& xf = f.GetBody()->GetTransform();
    const ColliderRecord::LocalBounds& local = c.localBounds[i];
    if (local.known && xf.q.s == 0 && xf.q.c == 1) {
        // A body that is not turned moves each corner by its place alone: the least and the
        // most of the moved corners are the moved least and most, to the last bit.
        b2Vec2 skin(local.skin, local.skin);
        return {(local.lo + xf.p) - skin, (local.hi + xf.p) + skin};
    }
    b2AABB box;
    f.GetShape()->ComputeAABB(&box, xf, 0);
    return box;
}

void physics_detail::World::queryAABB(b2QueryCallback& callback, const b2AABB& box) const {
    world.QueryAABB(&callback, box);
    if (parkedBodies.empty()) return;
    // Held against the box grown by the tree's own margin: the callbacks test the shapes, and
    // see at least what the tree would have shown them.
    b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
    b2AABB grown;
    grown.lowerBound = box.lowerBound - margin;
    grown.upperBound = box.upperBound + margin;
    for (const BodyRecord* b : parkedBodies)
        for (const ColliderRecord* c : b->colliders)
            for (std::size_t i = 0; i < c->fixtures.size(); ++i)
                if (b2TestOverlap(grown, parkedFixtureBox(*c, i))) callback.ReportFixture(c->fixtures[i]);
}

bool physics_detail::wakesWhenMoved(const b2Body& body, bool kinematicTouchesAnything) {
    if (body.GetType() == b2_staticBody) return false;
    if (body.GetType() == b2_dynamicBody) return true;  // gravity and contacts act on it once awake
    // A kinematic body awake is one more island for Box2D to solve every step. It only matters
    // when the body moves by a velocity or can touch something: a dynamic body with a solid box.
    // Triggers are found by our own pass, so a body carrying only triggers or nothing at all (the
    // player's hack area most of the time), or any in a level without dynamic bodies, may sleep
    // while its transform carries it along.
    if (body.GetLinearVelocity() != b2Vec2(0, 0) || body.GetAngularVelocity() != 0) return true;
    if (!kinematicTouchesAnything) return false;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
        if (!f->IsSensor()) return true;
    return false;
}

void physics_detail::World::syncBody(BodyRecord& b) {
    const Transform& t = b.object->transform();
    unsigned v = t.version();
    bool reparented = b.reparented;
    b.reparented = false;
    bool changed = v != b.version || reparented;
    if (changed) {
        b.version = v;
        Vec3 p = t.position();
        b2Vec2 pos(p.x, p.y);
        float angle = t.rotation() * kDegToRad;
        guardPose(b, pos, angle);
        if (pos != b.body->GetPosition() || angle != b.body->GetAngle()) {
            b.body->SetTransform(pos, angle);
            if (wakesWhenMoved(*b.body, kinematicTouchesAnything)) b.body->SetAwake(true);
            markChanged(b);
        }
        b.syncedPosition = pos;
        b.syncedAngle = angle;
        // A collider's own static body: it may have been moved under a body.
        if (reparented && !b.rigidbody && !b.colliders.empty() && nearestBody(*b.object)) {
            for (ColliderRecord* c : b.colliders) pendingReattach.push_back(c);
            return;
        }
    }
    for (ColliderRecord* c : b.colliders) syncCollider(*c, changed);
}

void physics_detail::World::syncCollider(ColliderRecord& c, bool bodyTransformChanged) {
    if (c.object != c.body->object) {
        unsigned v = c.object->transform().version();
        bool reparented = c.reparented;
        c.reparented = false;
        if (v == c.version && !reparented) return;
        c.version = v;
        if (reparented && nearestBody(*c.object) != c.body) {
            pendingReattach.push_back(&c);
            return;
        }
        buildFixtures(c);  // moved, turned or scaled relative to its body: buildFixtures tells
    } else if (bodyTransformChanged && c.object->transform().lossyScale() != c.scale) {
        buildFixtures(c);
    }
}

void physics_detail::World::writeBack() {
    // Bodies and transforms agree before (the step began with a sync) and after. Every body
    // that is not static, asleep or not: one that fell asleep in this step moved in it too.
    for (BodyRecord* rec : movingBodies) {
        BodyRecord& b = *rec;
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
        writingBack = &b;  // the body is where its transform now is: nothing to sync
        if (moved) t.setPosition(Vec3{p.x, p.y, t.position().z});
        if (turned) t.setRotation(a * kRadToDeg);
        writingBack = nullptr;
        unsigned after = t.version();
        markChanged(b);
        b.version = after;
        b.syncedPosition = p;
        b.syncedAngle = a;
        // Colliders on children moved with the body, not relative to it.
        for (ColliderRecord* c : b.colliders)
            if (c->object != b.object) c->version += after - before;
    }
}

}  // namespace engine
