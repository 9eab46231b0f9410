// The world's queries: the tap pick, box overlaps and ray casts.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/content/ContentLimits.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsInternals.hpp"

namespace engine {

using physics_detail::ColliderRecord;

namespace {

struct Collector : b2QueryCallback {
    std::vector<b2Fixture*>& out;
    explicit Collector(std::vector<b2Fixture*>& o) : out(o) {}
    bool ReportFixture(b2Fixture* f) override {
        out.push_back(f);
        return true;
    }
};

int depthOf(const GameObject* o) {
    int d = 0;
    for (; o->parent(); o = o->parent()) ++d;
    return d;
}

std::size_t indexAmongSiblings(const Engine& engine, const GameObject* o) {
    if (GameObject* p = o->parent()) {
        for (std::size_t i = 0; i < p->childCount(); ++i)
            if (&p->child(i) == o) return i;
        return 0;
    }
    for (std::size_t i = 0; i < engine.rootCount(); ++i)
        if (&engine.root(i) == o) return i;
    return 0;
}

std::size_t componentIndex(const GameObject& o, const Component* c) {
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (&o.component(i) == c) return i;
    return 0;
}

/// True when `a` comes before `b` in scene order (an object's components, then its children).
bool sceneOrderBefore(const Engine& engine, const Collider& a, const Collider& b) {
    const GameObject* x = &a.gameObject();
    const GameObject* y = &b.gameObject();
    if (x == y) return componentIndex(*x, &a) < componentIndex(*x, &b);
    int dx = depthOf(x), dy = depthOf(y);
    for (; dx > dy; --dx) {
        x = x->parent();
        if (x == y) return false;  // b sits on an ancestor of a
    }
    for (; dy > dx; --dy) {
        y = y->parent();
        if (y == x) return true;
    }
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    return indexAmongSiblings(engine, x) < indexAmongSiblings(engine, y);
}

/// A point the world can be asked about: a farther one would overflow Box2D's distances.
bool askable(Vec2 p) {
    return std::fabs(p.x) <= 2 * limits::kMaxCoordinate && std::fabs(p.y) <= 2 * limits::kMaxCoordinate;
}

}  // namespace

Collider* PhysicsWorld::pick(Vec2 p, std::uint32_t layerMask) {
    physics_detail::World& w = *impl_;
    w.syncForQuery();
    if (!askable(p)) return nullptr;
    b2Vec2 point(p.x, p.y);
    b2AABB aabb;
    aabb.lowerBound = point - b2Vec2(0.001f, 0.001f);
    aabb.upperBound = point + b2Vec2(0.001f, 0.001f);
    w.scratchFixtures.clear();
    Collector collect(w.scratchFixtures);
    w.queryAABB(collect, aabb);
    Collider* best = nullptr;
    float bestZ = 0;
    for (b2Fixture* f : w.scratchFixtures) {
        ColliderRecord& r = *physics_detail::World::recordOf(f);
        if (!w.inMask(r, layerMask) || !f->TestPoint(point)) continue;
        if (best == r.collider) continue;
        float z = r.object->transform().position().z;
        if (!best || z < bestZ || (z == bestZ && sceneOrderBefore(w.engine, *best, *r.collider))) {
            best = r.collider;
            bestZ = z;
        }
    }
    return best;
}

bool physics_detail::uprightBox(const b2Fixture& f, b2Vec2& lo, b2Vec2& hi) {
    const b2Body* body = f.GetBody();
    if (body->GetAngle() != 0.0f || f.GetType() != b2Shape::e_polygon) return false;
    const auto* shape = static_cast<const b2PolygonShape*>(f.GetShape());
    if (!uprightShape(*shape)) return false;
    lo = hi = shape->m_vertices[0];
    for (int i = 1; i < 4; ++i) {
        lo = b2Min(lo, shape->m_vertices[i]);
        hi = b2Max(hi, shape->m_vertices[i]);
    }
    lo += body->GetPosition();
    hi += body->GetPosition();
    return true;
}

bool physics_detail::uprightShape(const b2PolygonShape& shape) {
    if (shape.m_count != 4) return false;
    for (int i = 0; i < 4; ++i)  // edges across and up in turn: a rectangle along the axes
        if ((i % 2 == 0 ? shape.m_normals[i].x : shape.m_normals[i].y) != 0.0f) return false;
    return true;
}

namespace {
/// Gathers the colliders on the mask whose fixtures the tree finds near a box and that touch it
/// as b2TestOverlap tells (shapes closer than their skins count). Most fixtures are boxes that
/// are not turned: for them two boxes' distance is the whole test.
struct BoxOverlaps : b2QueryCallback {
    physics_detail::World& w;
    b2Vec2 center, half;  // the asked box, without its skin
    std::uint32_t mask;
    bool includeTriggers;
    b2PolygonShape box;  // made only for a fixture that is not an upright box
    bool boxMade = false;

    BoxOverlaps(physics_detail::World& world, b2Vec2 c, b2Vec2 h, std::uint32_t m, bool triggers)
        : w(world), center(c), half(h), mask(m), includeTriggers(triggers) {}

    bool touches(const b2Fixture& f) {
        b2Vec2 lo, hi;
        if (physics_detail::uprightBox(f, lo, hi)) {
            float dx = std::max(0.0f, std::max(center.x - half.x - hi.x, lo.x - (center.x + half.x)));
            float dy = std::max(0.0f, std::max(center.y - half.y - hi.y, lo.y - (center.y + half.y)));
            float reach = box.m_radius + f.GetShape()->m_radius + 10.0f * b2_epsilon;
            return dx * dx + dy * dy < reach * reach;
        }
        if (!boxMade) {
            box.SetAsBox(half.x, half.y, center, 0);
            boxMade = true;
        }
        b2Transform identity;
        identity.SetIdentity();
        return b2TestOverlap(&box, 0, f.GetShape(), 0, identity, f.GetBody()->GetTransform());
    }

    bool ReportFixture(b2Fixture* f) override {
        const ColliderRecord& r = *physics_detail::World::recordOf(f);
        if (w.inMask(r, mask) && (includeTriggers || !r.trigger) && touches(*f)) w.scratchHits.push_back(&r);
        return true;
    }
};

// The colliders of the world overlapping a box on the mask, gathered into the world's scratch
// list (not yet in world order): the queries a game asks every frame make no allocation.
void overlapping(physics_detail::World& w, Vec2 center, Vec2 size, std::uint32_t layerMask, bool includeTriggers) {
    w.syncForQuery();
    w.scratchHits.clear();
    if (!askable(center)) return;
    // Wider than the whole world asks no more than the whole world.
    constexpr float kMostHalf = 2 * limits::kMaxCoordinate;
    b2Vec2 half(std::clamp(std::fabs(size.x) * 0.5f, 0.005f, kMostHalf),
                std::clamp(std::fabs(size.y) * 0.5f, 0.005f, kMostHalf));
    BoxOverlaps query(w, b2Vec2(center.x, center.y), half, layerMask, includeTriggers);
    // The box with its skin, as Box2D's own bounds of the shape would be.
    b2Vec2 skin(query.box.m_radius, query.box.m_radius);
    b2AABB aabb;
    aabb.lowerBound = query.center - half - skin;
    aabb.upperBound = query.center + half + skin;
    w.queryAABB(query, aabb);
}
}  // namespace

void PhysicsWorld::overlapBox(Vec2 center, Vec2 size, std::uint32_t layerMask, std::vector<Collider*>& out,
                              bool includeTriggers) {
    out.clear();
    physics_detail::World& w = *impl_;
    overlapping(w, center, size, layerMask, includeTriggers);
    auto& hits = w.scratchHits;
    std::sort(hits.begin(), hits.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    for (const ColliderRecord* r : hits) out.push_back(r->collider);
}

Collider* PhysicsWorld::overlapBoxFirst(Vec2 center, Vec2 size, std::uint32_t layerMask, bool includeTriggers) {
    physics_detail::World& w = *impl_;
    overlapping(w, center, size, layerMask, includeTriggers);
    const ColliderRecord* first = nullptr;
    for (const ColliderRecord* r : w.scratchHits)
        if (!first || r->serial < first->serial) first = r;
    return first ? first->collider : nullptr;
}

RaycastHit PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask,
                                 bool hitTriggers) {
    physics_detail::World& w = *impl_;
    w.syncForQuery();
    RaycastHit hit;
    Vec2 d = direction.normalized();
    if (d == Vec2{} || !(distance >= 0) || !askable(origin)) return hit;
    distance = std::min(distance, 4 * limits::kMaxCoordinate);  // across the whole world
    auto accept = [&](const ColliderRecord& r) { return w.inMask(r, layerMask) && (hitTriggers || !r.trigger); };

    // A ray that starts inside a collider hits it at once.
    b2Vec2 o(origin.x, origin.y);
    b2AABB aabb;
    aabb.lowerBound = o - b2Vec2(0.001f, 0.001f);
    aabb.upperBound = o + b2Vec2(0.001f, 0.001f);
    w.scratchFixtures.clear();
    Collector collect(w.scratchFixtures);
    w.queryAABB(collect, aabb);
    const ColliderRecord* inside = nullptr;
    for (b2Fixture* f : w.scratchFixtures) {
        const ColliderRecord& r = *physics_detail::World::recordOf(f);
        if (accept(r) && f->TestPoint(o) && (!inside || r.serial < inside->serial)) inside = &r;
    }
    if (inside) {
        hit.collider = inside->collider;
        hit.point = origin;
        hit.normal = -d;
        return hit;
    }
    if (distance <= 0) return hit;

    struct Ray : b2RayCastCallback {
        const std::function<bool(const ColliderRecord&)>& accept;
        const ColliderRecord* best = nullptr;
        float bestFraction = 2;
        b2Vec2 point{}, normal{};
        explicit Ray(const std::function<bool(const ColliderRecord&)>& a) : accept(a) {}
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            const ColliderRecord& r = *physics_detail::World::recordOf(f);
            if (!accept(r)) return -1;  // ignore and go on
            if (fraction < bestFraction || (fraction == bestFraction && best && r.serial < best->serial)) {
                best = &r;
                bestFraction = fraction;
                point = p;
                normal = n;
            }
            return fraction;  // only nearer hits from now on
        }
    };
    std::function<bool(const ColliderRecord&)> acceptFn = accept;
    Ray ray(acceptFn);
    b2Vec2 end = o + distance * b2Vec2(d.x, d.y);
    if (!((end - o).LengthSquared() > 0)) return hit;  // too short to go anywhere; Box2D asserts on it
    w.world.RayCast(&ray, o, end);
    // Parked bodies are not in Box2D's tree: their fixtures are asked one by one, as the tree
    // would have asked them.
    for (const physics_detail::BodyRecord* b : w.parkedBodies)
        for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) {
            b2RayCastInput input;
            input.p1 = o;
            input.p2 = end;
            input.maxFraction = 1;
            b2RayCastOutput output;
            if (!f->RayCast(&output, input, 0)) continue;
            ray.ReportFixture(f, (1.0f - output.fraction) * o + output.fraction * end, output.normal, output.fraction);
        }
    if (!ray.best) return hit;
    hit.collider = ray.best->collider;
    hit.point = {ray.point.x, ray.point.y};
    hit.normal = {ray.normal.x, ray.normal.y};
    hit.distance = ray.bestFraction * distance;
    return hit;
}

}  // namespace engine
