// Bodies and colliders entering and leaving the world, and how their fixtures are built.
#include <algorithm>
#include <cmath>

#include "engine/content/ContentLimits.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsInternals.hpp"

namespace engine {

using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;
using physics_detail::TriggerEvent;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Box2D welds polygon corners closer than its slop; a flatter box would come out degenerate.
constexpr float kMinHalfExtent = 0.005f;
// The friction of every collider: enough that a resting body does not slide off on its own.
constexpr float kFriction = 0.4f;

b2BodyType toBox2D(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    return b2_staticBody;
}

b2Vec2 rotate(b2Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool sameShape(const b2PolygonShape& a, const b2PolygonShape& b) {
    if (a.m_count != b.m_count) return false;
    for (int i = 0; i < a.m_count; ++i)
        if (a.m_vertices[i] != b.m_vertices[i]) return false;
    return true;
}

/// True when a setting differs from the one applied (a value that is not a number stays put).
bool settingChanged(float now, float applied) { return now != applied && !(std::isnan(now) && std::isnan(applied)); }

std::string vectorText(b2Vec2 v) { return "[" + limits::numberText(v.x) + ", " + limits::numberText(v.y) + "]"; }

/// Mass, centre and inertia about the centre of a body's solid fixtures at density 1, worked
/// out in double, where Box2D's own float sum about the body's origin can lose the inertia.
struct SolidMass {
    double mass = 0, cx = 0, cy = 0, inertia = 0;
};

/// One convex polygon's area, centroid and inertia about its centroid.
SolidMass polygonMass(const b2PolygonShape& shape) {
    // About the first vertex, then moved to the centroid.
    double ox = shape.m_vertices[0].x, oy = shape.m_vertices[0].y;
    SolidMass p;
    double sx = 0, sy = 0, inertia = 0;
    for (int i = 1; i + 1 < shape.m_count; ++i) {
        double ax = shape.m_vertices[i].x - ox, ay = shape.m_vertices[i].y - oy;
        double bx = shape.m_vertices[i + 1].x - ox, by = shape.m_vertices[i + 1].y - oy;
        double d = ax * by - ay * bx;
        p.mass += 0.5 * d;
        sx += 0.5 * d * (ax + bx) / 3;
        sy += 0.5 * d * (ay + by) / 3;
        inertia += d / 12 * (ax * ax + bx * ax + bx * bx + ay * ay + by * ay + by * by);
    }
    if (!(p.mass > 0)) return {};
    double gx = sx / p.mass, gy = sy / p.mass;
    p.cx = ox + gx;
    p.cy = oy + gy;
    p.inertia = inertia - p.mass * (gx * gx + gy * gy);
    return p;
}

SolidMass solidMass(const std::vector<ColliderRecord*>& colliders) {
    // Two passes, the centre first, so that nothing is allocated.
    SolidMass out;
    for (int pass = 0; pass < 2; ++pass) {
        for (const ColliderRecord* c : colliders) {
            if (c->trigger) continue;
            for (const b2Fixture* f : c->fixtures) {
                SolidMass p = polygonMass(*static_cast<const b2PolygonShape*>(f->GetShape()));
                if (pass == 0) {
                    out.mass += p.mass;
                    out.cx += p.mass * p.cx;
                    out.cy += p.mass * p.cy;
                } else {
                    double dx = p.cx - out.cx, dy = p.cy - out.cy;
                    out.inertia += p.inertia + p.mass * (dx * dx + dy * dy);
                }
            }
        }
        if (pass == 0) {
            if (!(out.mass > 0)) return {};
            out.cx /= out.mass;
            out.cy /= out.mass;
        }
    }
    return out;
}

/// The share of a turning body's inertia that must be its own, about its centre, for Box2D to
/// keep it: float sums lose about 1e-7 of the whole, for each fixture.
constexpr double kLeastCentreInertia = 1e-4;

void setSolidDensity(BodyRecord& b, float density) {
    for (ColliderRecord* c : b.colliders)
        if (!c->trigger)
            for (b2Fixture* f : c->fixtures) f->SetDensity(density);
}

/// Wakes the bodies touching `body` (through `fixture` only, when given): what rested on a
/// collider that goes must fall.
void wakeNeighbours(b2Body* body, const b2Fixture* fixture = nullptr) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (fixture && c->GetFixtureA() != fixture && c->GetFixtureB() != fixture) continue;
        e->other->SetAwake(true);
    }
}

/// Takes the item out of the list (the last one takes its place) and keeps its record for reuse.
template <class T> void swapRemove(std::vector<std::unique_ptr<T>>& list, T& item, std::vector<std::unique_ptr<T>>& spare) {
    std::size_t i = item.index;
    spare.push_back(std::move(list[i]));
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

/// A record from the spares, as new but with the room its lists had, or a new one.
template <class T, class... Lists>
std::unique_ptr<T> reuse(std::vector<std::unique_ptr<T>>& spare, Lists T::*... lists) {
    if (spare.empty()) return std::make_unique<T>();
    std::unique_ptr<T> rec = std::move(spare.back());
    spare.pop_back();
    T fresh;
    ((fresh.*lists = std::move((*rec).*lists), (fresh.*lists).clear()), ...);
    *rec = std::move(fresh);
    return rec;
}

/// Notes the bounds of the collider's shapes in its body's frame, for the boxes of a parked body.
void noteLocalBounds(ColliderRecord& c) {
    c.localBounds.clear();
    for (const b2Fixture* f : c.fixtures) {
        ColliderRecord::LocalBounds& b = c.localBounds.emplace_back();
        if (f->GetType() != b2Shape::e_polygon) continue;
        const auto& shape = *static_cast<const b2PolygonShape*>(f->GetShape());
        b.lo = b.hi = shape.m_vertices[0];
        for (int i = 1; i < shape.m_count; ++i) {
            b.lo = b2Min(b.lo, shape.m_vertices[i]);
            b.hi = b2Max(b.hi, shape.m_vertices[i]);
        }
        b.skin = shape.m_radius;
        b.known = true;
        b.upright = physics_detail::uprightShape(shape);
    }
}

}  // namespace

BodyRecord* physics_detail::World::nearestBody(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            auto* rb = dynamic_cast<Rigidbody2D*>(&o->component(i));
            if (rb && rb->body_) return rb->body_;
        }
    }
    return nullptr;
}

BodyRecord& physics_detail::World::createBody(GameObject& object, Rigidbody2D* rb) {
    auto rec = reuse(spareBodies, &BodyRecord::colliders);
    rec->rigidbody = rb;
    rec->object = &object;
    const Transform& t = object.transform();
    Vec3 p = t.position();
    b2BodyDef def;
    def.position.Set(p.x, p.y);
    def.angle = t.rotation() * kDegToRad;
    guardPose(*rec, def.position, def.angle);
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    if (rb) {
        // As written, so that a change shows; Box2D gets them within the limits.
        rec->type = rb->bodyType;
        rec->gravityScale = rb->gravityScale;
        rec->linearDrag = rb->linearDrag;
        rec->mass = rb->mass;
        rec->freezeRotation = rb->freezeRotation;
        def.type = toBox2D(rb->bodyType);
        def.gravityScale = guardSetting(*rec, "gravityScale", rb->gravityScale, -limits::kMaxGravityScale,
                                        limits::kMaxGravityScale, 1);
        def.linearDamping = guardSetting(*rec, "linearDrag", rb->linearDrag, 0, limits::kMaxDrag, 0);
        guardSetting(*rec, "mass", rb->mass, limits::kMinMass, limits::kMaxMass, 1);
        def.fixedRotation = rb->freezeRotation;
        Vec2 v = limits::clampTo(rb->pendingVelocity_, limits::kMaxSpeed);
        def.linearVelocity.Set(v.x, v.y);
        rb->pendingVelocity_ = {};
    } else {
        def.type = b2_staticBody;
    }
    rec->body = world.CreateBody(&def);
    rec->version = t.version();
    rec->syncedPosition = def.position;
    rec->syncedAngle = def.angle;
    rec->index = bodies.size();
    rec->world = this;
    object.transform().addWatcher(*rec);
    trackMoving(*rec);
    bodies.push_back(std::move(rec));
    return *bodies.back();
}

void physics_detail::World::destroyBody(BodyRecord& b) {
    // Box2D frees the fixtures with the body; the exits it reports still see the records whole.
    wakeNeighbours(b.body);
    world.DestroyBody(b.body);
    for (ColliderRecord* c : b.colliders) {
        c->fixtures.clear();
        c->localBounds.clear();
        c->body = nullptr;
    }
    b.object->transform().removeWatcher(b);
    forgetMoved(b);
    forgetParked(b);
    stopTracking(b);
    if (b.rigidbody) b.rigidbody->body_ = nullptr;
    swapRemove(bodies, b, spareBodies);
}

void physics_detail::World::addRigidbody(Rigidbody2D& rb) {
    if (rb.body_) return;
    BodyRecord& b = createBody(rb.gameObject(), &rb);
    rb.body_ = &b;
    // Colliders below that hang on a body further up, or on a static body of their own, move here.
    std::vector<Collider*>& below = scratchColliders;
    below.clear();
    rb.gameObject().getComponentsInChildren(below);
    for (Collider* c : below)
        if (c->record_ && c->record_->body != &b && nearestBody(*c->record_->object) == &b) reattach(*c->record_);
    updateMass(b);
    flushImmediate();
}

void physics_detail::World::removeRigidbody(Rigidbody2D& rb) {
    BodyRecord* b = rb.body_;
    if (!b) return;
    std::vector<ColliderRecord*>& orphans = scratchOrphans;
    orphans = b->colliders;
    destroyBody(*b);  // clears rb.body_, so it is not found as the nearest body below
    for (ColliderRecord* c : orphans) {
        if (!c->collider->isActiveAndEnabled()) continue;  // going too: its own onDisable follows
        BodyRecord* nb = nearestBody(*c->object);
        attach(*c, nb ? *nb : createBody(*c->object, nullptr));
    }
    flushImmediate();
}

void physics_detail::World::addCollider(Collider& col) {
    if (col.record_) return;
    auto rec = reuse(spareColliders, &ColliderRecord::fixtures, &ColliderRecord::localBounds);
    rec->collider = &col;
    rec->object = &col.gameObject();
    rec->serial = nextSerial++;
    rec->layer = rec->object->layer();
    rec->trigger = col.isTrigger;
    rec->index = colliders.size();
    col.record_ = rec.get();
    colliders.push_back(std::move(rec));
    ColliderRecord& c = *colliders.back();
    BodyRecord* b = nearestBody(*c.object);
    attach(c, b ? *b : createBody(*c.object, nullptr));
}

void physics_detail::World::removeCollider(Collider& col) {
    ColliderRecord* c = col.record_;
    if (!c) return;
    ScratchEvents exits(*this);
    endTriggerPairs(*c, false, exits.list);
    if (c->body) detach(*c);
    unwatchCollider(*c);
    if (c->changedStep == stepIndex) std::erase(changed, c);
    if (c->listedTrigger) triggerListStale = true;
    col.record_ = nullptr;
    swapRemove(colliders, *c, spareColliders);
    deliverAll(exits.list);
    flushImmediate();
}

void physics_detail::World::attach(ColliderRecord& c, BodyRecord& b) {
    c.body = &b;
    c.onStaticBody = b.body->GetType() == b2_staticBody;
    markChanged(c);
    b.colliders.push_back(&c);
    c.version = c.object->transform().version();
    c.world = this;
    c.reparented = false;
    if (c.object != b.object) watchCollider(c);
    else unwatchCollider(c);
    buildFixtures(c);
    updateMass(b);
}

void physics_detail::World::detach(ColliderRecord& c) {
    BodyRecord* b = c.body;
    if (!b) return;
    destroyFixtures(c);
    std::erase(b->colliders, &c);
    c.body = nullptr;
    unwatchCollider(c);
    if (!b->rigidbody && b->colliders.empty()) destroyBody(*b);
    else updateMass(*b);
}

void physics_detail::World::reattach(ColliderRecord& c) {
    BodyRecord* target = nearestBody(*c.object);
    if (target && target == c.body) return;
    if (!target && c.body && !c.body->rigidbody && c.body->object == c.object) return;  // already on its own
    detach(c);
    attach(c, target ? *target : createBody(*c.object, nullptr));
}

void physics_detail::World::destroyFixtures(ColliderRecord& c) {
    if (!c.body) return;
    for (b2Fixture* f : c.fixtures) {
        wakeNeighbours(c.body->body, f);
        c.body->body->DestroyFixture(f);
    }
    c.fixtures.clear();
    c.localBounds.clear();
}

void physics_detail::World::buildFixtures(ColliderRecord& c) {
    BodyRecord& b = *c.body;
    Collider& col = *c.collider;
    const Transform& t = c.object->transform();
    c.scale = t.lossyScale();
    c.trigger = col.isTrigger;

    scratchBoxes.clear();
    col.collectBoxes(scratchBoxes);

    // The pose of the collider's object in the body's frame (identity on the body's own object).
    b2Vec2 shift(0, 0);
    float turn = 0;
    if (c.object != b.object) {
        const Transform& bt = b.object->transform();
        Vec3 cp = t.position(), bp = bt.position();
        float bodyAngle = bt.rotation() * kDegToRad;
        shift = rotate(b2Vec2(cp.x - bp.x, cp.y - bp.y), -bodyAngle);
        turn = t.rotation() * kDegToRad - bodyAngle;
    }

    std::vector<b2PolygonShape>& shapes = scratchShapes;
    shapes.clear();
    for (const ColliderBox& box : scratchBoxes) {
        float hx = std::max(kMinHalfExtent, std::fabs(box.size.x * c.scale.x) * 0.5f);
        float hy = std::max(kMinHalfExtent, std::fabs(box.size.y * c.scale.y) * 0.5f);
        b2Vec2 center = rotate(b2Vec2(box.center.x * c.scale.x, box.center.y * c.scale.y), turn) + shift;
        // A box Box2D cannot hold (its area or inertia overflows, its corners lose their
        // precision) stays out of the world; the rest of the collider works.
        constexpr float kMaxHalf = limits::kMaxSize * 0.5f;
        if (!(hx <= kMaxHalf && hy <= kMaxHalf && std::fabs(center.x) <= limits::kMaxCoordinate &&
              std::fabs(center.y) <= limits::kMaxCoordinate && std::isfinite(turn))) {
            if (!c.boxRefused)
                engine.log().error(std::string(col.typeName()) + " on \"" + c.object->path() + "\": a box of " +
                                   limits::numberText(2 * hx) + " x " + limits::numberText(2 * hy) + " units at " +
                                   vectorText(center) + " from its body is beyond the physics' limits (sides up to " +
                                   limits::numberText(limits::kMaxSize) + " units, within " +
                                   limits::numberText(limits::kMaxCoordinate) + " units of the body); it is left out");
            c.boxRefused = true;
            continue;
        }
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy, center, turn);
        shapes.push_back(shape);
    }

    if (shapes.size() == c.fixtures.size()) {
        // Same number of boxes: reshape in place, so that contacts carry on without an exit.
        bool reshaped = false;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            auto* s = static_cast<b2PolygonShape*>(c.fixtures[i]->GetShape());
            if (sameShape(*s, shapes[i])) continue;
            *s = shapes[i];
            reshaped = true;
        }
        applyTrigger(c);
        if (reshaped) {
            noteLocalBounds(c);
            markChanged(c);
            // Moving the body onto itself refreshes the broad-phase boxes of its fixtures.
            b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
            if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
            updateMass(b);
        }
        return;
    }

    destroyFixtures(c);
    for (const b2PolygonShape& shape : shapes) {
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = c.trigger;
        def.density = 0;  // updateMass works the mass out from the shapes
        def.friction = kFriction;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.fixtures.push_back(b.body->CreateFixture(&def));
    }
    noteLocalBounds(c);
    // A kinematic body may have been left asleep while it carried no solid box (Box2D wakes a
    // body whose box turns solid, not one that gains a box); one it gains must touch what it
    // stands in.
    if (!c.trigger && !shapes.empty() && b.body->GetType() == b2_kinematicBody) b.body->SetAwake(true);
    markChanged(c);
    updateMass(b);
}

void physics_detail::World::applyTrigger(ColliderRecord& c) {
    if (c.trigger != c.collider->isTrigger) markChanged(c);
    c.trigger = c.collider->isTrigger;
    for (b2Fixture* f : c.fixtures) {
        if (f->IsSensor() == c.trigger) continue;
        f->SetSensor(c.trigger);
        f->Refilter();
        proxiesTouched = true;
        markChanged(c);  // also when its record already said so (a rebuild in place)
    }
    if (c.body) updateMass(*c.body);
}

void physics_detail::World::updateMass(BodyRecord& b) {
    if (b.body->GetType() != b2_dynamicBody) return;
    float m = b.rigidbody ? b.rigidbody->mass : 1.0f;
    m = std::isnan(m) ? 1.0f : std::clamp(m, limits::kMinMass, limits::kMaxMass);
    // Box2D sums the inertia about the body's origin and then takes the centre's part off, in
    // float: for a body that turns, with its boxes far from its centre compared with their size,
    // that leaves nothing (and Box2D asserts). Such a body does not turn.
    SolidMass solid;
    if (!b.body->IsFixedRotation()) solid = solidMass(b.colliders);
    b2MassData md;
    if (solid.mass > 0 && !(solid.inertia > kLeastCentreInertia * solid.mass * (solid.cx * solid.cx + solid.cy * solid.cy))) {
        md.mass = m;
        md.center.Set(float(solid.cx), float(solid.cy));
        md.I = 0;
    } else {
        // The fixtures weigh nothing but here, so that Box2D's own recounts (a new fixture, a
        // change of type or of rotation) never meet such a body.
        setSolidDensity(b, 1);
        b.body->ResetMassData();
        setSolidDensity(b, 0);
        b.body->GetMassData(&md);
        if (md.mass > 0) {
            md.I *= m / md.mass;
            md.mass = m;
        } else {
            md.mass = m;
            md.center.SetZero();
            md.I = m * 0.1f;
        }
    }
    b.body->SetMassData(&md);
}

void physics_detail::World::applyBodySettings(BodyRecord& b) {
    Rigidbody2D& rb = *b.rigidbody;
    b2Body& body = *b.body;
    if (rb.bodyType != b.type) {
        b.type = rb.bodyType;
        body.SetType(toBox2D(b.type));  // ends the body's solid contacts; they begin again if they still touch
        proxiesTouched = true;
        body.SetAwake(true);
        trackMoving(b);
        for (ColliderRecord* c : b.colliders) c->onStaticBody = b.type == BodyType::Static;
        markChanged(b);
        updateMass(b);
    }
    if (settingChanged(rb.gravityScale, b.gravityScale)) {
        b.gravityScale = rb.gravityScale;
        body.SetGravityScale(guardSetting(b, "gravityScale", rb.gravityScale, -limits::kMaxGravityScale,
                                          limits::kMaxGravityScale, 1));
        body.SetAwake(true);
    }
    if (settingChanged(rb.linearDrag, b.linearDrag)) {
        b.linearDrag = rb.linearDrag;
        body.SetLinearDamping(guardSetting(b, "linearDrag", rb.linearDrag, 0, limits::kMaxDrag, 0));
    }
    if (settingChanged(rb.mass, b.mass)) {
        b.mass = rb.mass;
        guardSetting(b, "mass", rb.mass, limits::kMinMass, limits::kMaxMass, 1);
        updateMass(b);
    }
    if (rb.freezeRotation != b.freezeRotation) {
        b.freezeRotation = rb.freezeRotation;
        body.SetFixedRotation(b.freezeRotation);
        updateMass(b);
    }
}

void physics_detail::World::guardPose(BodyRecord& b, b2Vec2& position, float& angle) {
    // The usual pose, well within the limits (and no NaN), stays as it is.
    constexpr float kMaxAngle = limits::kMaxRotation * kDegToRad;
    if (std::fabs(position.x) <= limits::kMaxCoordinate && std::fabs(position.y) <= limits::kMaxCoordinate &&
        std::fabs(angle) <= kMaxAngle) {
        b.placeClamped = false;
        return;
    }
    b2Vec2 asked = position;
    position.Set(limits::clampTo(position.x, limits::kMaxCoordinate), limits::clampTo(position.y, limits::kMaxCoordinate));
    bool clamped = !(position == asked);
    if (clamped && !b.placeClamped)
        engine.log().warning("the body of \"" + b.object->path() + "\" was sent to " + vectorText(asked) +
                             ", beyond the physics' limits (within " + limits::numberText(limits::kMaxCoordinate) +
                             " units of the origin); it stays at " + vectorText(position));
    b.placeClamped = clamped;
    constexpr float kTurn = 6.28318530718f;
    if (!std::isfinite(angle)) angle = 0;
    else if (std::fabs(angle) > limits::kMaxRotation * kDegToRad) angle = std::fmod(angle, kTurn);
}

float physics_detail::World::guardSetting(const BodyRecord& b, const char* field, float v, float min, float max,
                                          float fallback) {
    float kept = std::isnan(v) ? fallback : std::clamp(v, min, max);
    if (!(kept == v))
        engine.log().warning("Rigidbody2D on \"" + b.object->path() + "\": " + field + " " + limits::numberText(v) +
                             " is beyond the physics' limits (" + limits::numberText(min) + " to " +
                             limits::numberText(max) + "); the body takes " + limits::numberText(kept));
    return kept;
}

void physics_detail::World::setLayer(ColliderRecord& c, int layer) {
    if (c.layer == layer) return;
    c.layer = layer;
    markChanged(c);
    for (b2Fixture* f : c.fixtures) f->Refilter();
    proxiesTouched = true;
    if (c.body && c.body->body->GetType() != b2_staticBody) c.body->body->SetAwake(true);
}

void physics_detail::World::objectLayerChanged(GameObject& object) {
    ScratchEvents exits(*this);
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        auto* c = dynamic_cast<Collider*>(&object.component(i));
        if (!c || !c->record_) continue;
        setLayer(*c->record_, object.layer());
        endTriggerPairs(*c->record_, true, exits.list);
    }
    deliverAll(exits.list);
}

}  // namespace engine
