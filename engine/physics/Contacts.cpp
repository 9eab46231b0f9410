// Contacts: solid ones from Box2D's listener, trigger ones found after each step, and their
// delivery to the components of both sides once the step is over.
#include <algorithm>
#include <iterator>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsInternals.hpp"

namespace engine {

using physics_detail::ColliderRecord;
using physics_detail::ContactSide;
using physics_detail::SolidEvent;
using physics_detail::StayListeners;
using physics_detail::TriggerEvent;
using physics_detail::TriggerKind;
using physics_detail::TriggerPair;
using Touches = physics_detail::World::Touches;

namespace physics_detail {

void StayListeners::gather(const GameObject& o, std::uint64_t version) {
    object = &o;
    treeVersion = version;
    componentCount = o.componentCount();
    count = 0;
    tooMany = false;
    for (std::size_t i = 0; i < componentCount; ++i) {
        if (!(o.component(i).callbacks() & kTriggerStayCallback)) continue;
        if (count == std::size(at)) {
            tooMany = true;
            return;
        }
        at[count++] = std::uint32_t(i);
    }
}

ContactSide sideOf(const ColliderRecord& r, bool withVelocity) {
    ContactSide s;
    s.collider = r.collider;
    s.object = r.object;
    s.serial = r.serial;
    if (r.body) {
        if (r.body->object != r.object) s.bodyObject = r.body->object;
        if (withVelocity) {
            b2Vec2 v = r.body->body->GetLinearVelocity();
            s.velocity = {v.x, v.y};
        }
    }
    return s;
}

}  // namespace physics_detail

namespace {

struct FixtureCollector : b2QueryCallback {
    std::vector<b2Fixture*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        out->push_back(f);
        return true;
    }
};

/// Calls `f` on every enabled component of an active object, of those whose types declare the
/// `callback` among CallbackFlags (0: of all), from the component at `from` on. Index loop:
/// callbacks may add components.
template <class F> void sendTo(GameObject* object, std::uint8_t callback, F&& f, std::size_t from = 0) {
    if (!object || !object->activeInHierarchy()) return;
    for (std::size_t i = from; i < object->componentCount(); ++i) {
        Component& c = object->component(i);
        if ((c.callbacks() & callback) == callback && c.isActiveAndEnabled()) f(c);
    }
}

template <class F> void sendToSide(const ContactSide& side, F&& f, std::uint8_t callback = 0) {
    sendTo(side.object, callback, f);
    if (side.bodyObject && side.bodyObject != side.object) sendTo(side.bodyObject, callback, f);
}

/// b2TestOverlap for two boxes that are not turned (shapes closer than their skins count), by
/// their corners.
bool uprightBoxesMeet(const b2Vec2& alo, const b2Vec2& ahi, const b2Vec2& blo, const b2Vec2& bhi) {
    float dx = std::max(0.0f, std::max(alo.x - bhi.x, blo.x - ahi.x));
    float dy = std::max(0.0f, std::max(alo.y - bhi.y, blo.y - ahi.y));
    float reach = 2.0f * b2_polygonRadius + 10.0f * b2_epsilon;
    return dx * dx + dy * dy < reach * reach;
}

bool shapesMeet(b2Fixture* f, b2Fixture* g) {
    return b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, f->GetBody()->GetTransform(), g->GetBody()->GetTransform());
}

/// The overlap test of b2TestOverlap, with a quick answer for the usual case of two boxes that
/// are not turned.
bool shapesOverlap(b2Fixture* f, b2Fixture* g) {
    b2Vec2 alo, ahi, blo, bhi;
    if (physics_detail::uprightBox(*f, alo, ahi) && physics_detail::uprightBox(*g, blo, bhi))
        return uprightBoxesMeet(alo, ahi, blo, bhi);
    return shapesMeet(f, g);
}

}  // namespace

bool physics_detail::World::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    // Triggers are found by updateTriggerPairs; Box2D only handles solid pairs.
    if (a->IsSensor() || b->IsSensor()) return false;
    const ColliderRecord* ra = recordOf(a);
    const ColliderRecord* rb = recordOf(b);
    return layers.collide(ra->layer, rb->layer);
}

physics_detail::World::Touches* physics_detail::World::findTouches(std::pair<std::uint64_t, std::uint64_t> key) {
    auto it = std::lower_bound(solidTouches.begin(), solidTouches.end(), key,
                               [](const Touches& t, const auto& k) { return t.key < k; });
    return it != solidTouches.end() && it->key == key ? &*it : nullptr;
}

physics_detail::World::Touches& physics_detail::World::addTouches(std::pair<std::uint64_t, std::uint64_t> key) {
    auto it = std::lower_bound(solidTouches.begin(), solidTouches.end(), key,
                               [](const Touches& t, const auto& k) { return t.key < k; });
    if (it != solidTouches.end() && it->key == key) return *it;
    Touches t;
    t.key = key;
    return *solidTouches.insert(it, t);
}

void physics_detail::World::BeginContact(b2Contact* contact) { queueSolid(contact, true); }
void physics_detail::World::EndContact(b2Contact* contact) { queueSolid(contact, false); }

void physics_detail::World::queueSolid(b2Contact* contact, bool begin) {
    ColliderRecord* ra = recordOf(contact->GetFixtureA());
    ColliderRecord* rb = recordOf(contact->GetFixtureB());
    if (!ra || !rb || ra == rb) return;
    // A collider of several boxes meets another once, however many of its boxes touch.
    auto key = ra->serial < rb->serial ? std::make_pair(ra->serial, rb->serial) : std::make_pair(rb->serial, ra->serial);
    SolidEvent e;
    if (begin) {
        if (addTouches(key).count++ > 0) return;
    } else {
        Touches* t = findTouches(key);
        if (!t) return;
        if (--t->count > 0) return;
        e.announced = t->announced;
        eraseTouches(*t);
    }
    e.begin = begin;
    e.a = physics_detail::sideOf(*ra);
    e.b = physics_detail::sideOf(*rb);
    if (begin) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.normal = {wm.normal.x, wm.normal.y};
        e.pointCount = std::min(2, contact->GetManifold()->pointCount);
        for (int i = 0; i < e.pointCount; ++i) e.points[i] = {wm.points[i].x, wm.points[i].y};
    }
    (world.IsLocked() ? stepEvents : immediateEvents).push_back(e);
}

bool physics_detail::World::alive(const ContactSide& s) const {
    // Still in the world as the same collider, and not marked for removal.
    return s.collider->record_ && s.collider->record_->serial == s.serial && s.collider->isActiveAndEnabled();
}

void physics_detail::World::deliver(const SolidEvent& e) {
    auto send = [&](const ContactSide& self, const ContactSide& other, Vec2 normal) {
        Collision c;
        c.collider = other.collider;
        c.otherCollider = self.collider;
        c.normal = normal;
        c.pointCount = e.pointCount;
        for (int i = 0; i < e.pointCount; ++i) c.points[i] = {e.points[i], normal};
        c.relativeVelocity = self.velocity - other.velocity;
        if (e.begin) sendToSide(self, [&](Component& comp) { comp.onCollisionEnter(c); });
        else sendToSide(self, [&](Component& comp) { comp.onCollisionExit(c); });
    };
    if (e.begin) {
        if (!(alive(e.a) && alive(e.b))) return;
        Touches* t = findTouches(std::minmax(e.a.serial, e.b.serial));
        if (!t) return;  // already over
        t->announced = true;
    } else if (!e.announced) {
        return;  // never began for the components: a side was already going
    }
    // Box2D's normal points from a to b: a sees the surface of b facing it, and the other way.
    send(e.a, e.b, -e.normal);
    if (e.begin && !(alive(e.a) && alive(e.b))) return;
    send(e.b, e.a, e.normal);
}

void physics_detail::World::flushImmediate() {
    // The lists keep their room between flushes; one per flush under way, since a callback
    // may cause (and flush) more.
    if (flushDepth == flushLists.size()) flushLists.emplace_back();
    std::vector<SolidEvent>& events = flushLists[flushDepth++];
    while (!immediateEvents.empty()) {
        events.clear();
        events.swap(immediateEvents);
        for (const SolidEvent& e : events) deliver(e);
    }
    events.clear();
    --flushDepth;
}

bool physics_detail::World::pairMeets(const ColliderRecord& a, const ColliderRecord& b) const {
    if (!a.body || !b.body || a.body == b.body) return false;
    if (a.object->isRemoved() || b.object->isRemoved()) return false;  // going at the end of the frame
    if (a.onStaticBody && b.onStaticBody) return false;
    return layers.collide(a.layer, b.layer);
}

bool physics_detail::World::pairKept(std::uint64_t a, std::uint64_t b) const {
    TriggerPair key;
    key.a = std::min(a, b);
    key.b = std::max(a, b);
    return std::binary_search(triggerPairs.begin(), triggerPairs.end(), key);
}

void physics_detail::World::findTriggerPairs(ColliderRecord& t, bool onlyChanged) {
    FixtureCollector collect;
    collect.out = &scratchFixtures;
    for (std::size_t i = 0; i < t.fixtures.size(); ++i) {
        b2Fixture* f = t.fixtures[i];
        scratchFixtures.clear();
        b2AABB box = fixtureBox(t, i);
        queryAABB(collect, box);
        for (b2Fixture* g : scratchFixtures) {
            ColliderRecord& o = *recordOf(g);
            if (&o == &t || (!t.trigger && !o.trigger)) continue;
            // Each pair once: the other side finds it when it looks too, and has the lower serial.
            // Only triggers look around themselves in the tree (see updateTriggerPairs).
            bool otherLooks = o.trigger && (!onlyChanged || o.changedStep == stepIndex);
            if (otherLooks && o.serial < t.serial) continue;
            if (!pairMeets(t, o) || !b2TestOverlap(box, fixtureBox(*g))) continue;
            if (!shapesOverlap(f, g)) continue;
            TriggerPair p;
            bool tFirst = t.serial < o.serial;
            p.a = tFirst ? t.serial : o.serial;
            p.b = tFirst ? o.serial : t.serial;
            p.ra = tFirst ? &t : &o;
            p.rb = tFirst ? &o : &t;
            scratchPairs.push_back(p);
        }
    }
}

void physics_detail::World::gatherTriggerBoxes() {
    triggerBoxes.clear();
    wideTriggerBoxes.clear();
    widestTriggerBox = 0;
    for (ColliderRecord* t : triggerList)
        for (std::size_t i = 0; i < t->fixtures.size(); ++i) {
            b2AABB box = fixtureBox(*t, i);
            float width = box.upperBound.x - box.lowerBound.x;
            TriggerBox tb{box, t, i};
            tb.upright = physics_detail::uprightBox(*t, i, tb.lo, tb.hi);
            if (width > kWideTriggerBox) {
                wideTriggerBoxes.push_back(tb);
            } else {
                triggerBoxes.push_back(tb);
                widestTriggerBox = std::max(widestTriggerBox, width);
            }
        }
    std::sort(triggerBoxes.begin(), triggerBoxes.end(), [](const TriggerBox& a, const TriggerBox& b) {
        return a.box.lowerBound.x < b.box.lowerBound.x;
    });
    triggerBoxesStale = false;
    triggerBoxesStep = stepIndex;
    ++triggerBoxesGathering;
}

void physics_detail::World::gatherTriggersNear(ColliderRecord& c, const b2AABB& whole) {
    c.nearBox.lowerBound = whole.lowerBound - b2Vec2(kNearMargin, kNearMargin);
    c.nearBox.upperBound = whole.upperBound + b2Vec2(kNearMargin, kNearMargin);
    c.nearGathering = triggerBoxesGathering;
    c.nearTriggers.clear();
    const b2AABB& near = c.nearBox;
    for (const TriggerBox& tb : wideTriggerBoxes)
        if (b2TestOverlap(near, tb.box)) c.nearTriggers.push_back(&tb);
    // The narrow boxes that may reach it from the left start no further left than the widest of
    // them (and a unit more, for rounding); those that start right of it are past.
    float from = near.lowerBound.x - widestTriggerBox - 1.0f;
    auto it = std::lower_bound(triggerBoxes.begin(), triggerBoxes.end(), from,
                               [](const TriggerBox& tb, float x) { return tb.box.lowerBound.x < x; });
    for (; it != triggerBoxes.end() && it->box.lowerBound.x <= near.upperBound.x; ++it)
        if (b2TestOverlap(near, it->box)) c.nearTriggers.push_back(&*it);
}

void physics_detail::World::findPairsWithTriggers(ColliderRecord& c) {
    if (c.fixtures.empty()) return;
    // A walker moves a little each step: the triggers near it are looked for again only once it
    // left the neighbourhood they were gathered for, or the triggers' boxes were.
    b2AABB first = fixtureBox(c, 0);
    b2AABB whole = first;
    for (std::size_t i = 1; i < c.fixtures.size(); ++i) whole.Combine(fixtureBox(c, i));
    const b2AABB& near = c.nearBox;
    bool inside = near.lowerBound.x <= whole.lowerBound.x && near.lowerBound.y <= whole.lowerBound.y &&
                  whole.upperBound.x <= near.upperBound.x && whole.upperBound.y <= near.upperBound.y;
    if (c.nearGathering != triggerBoxesGathering || !inside) gatherTriggersNear(c, whole);
    // Box by box: a collider has one box or a few. A pair found through two boxes is kept once
    // (the caller sorts and drops the repeats).
    for (std::size_t i = 0; i < c.fixtures.size(); ++i) {
        b2Fixture* f = c.fixtures[i];
        b2AABB box = i == 0 ? first : fixtureBox(c, i);
        // This box's own corners, worked out at the first trigger it comes near.
        enum class Shape { Unknown, Upright, Turned } shape = Shape::Unknown;
        b2Vec2 lo(0, 0), hi(0, 0);
        for (const TriggerBox* tb : c.nearTriggers) {
            if (!b2TestOverlap(box, tb->box)) continue;
            ColliderRecord* t = tb->record;
            // A trigger that moved looks around itself, and finds this one then.
            if (t->changedStep == stepIndex || t == &c || !t->trigger || tb->fixture >= t->fixtures.size()) continue;
            b2Fixture* g = t->fixtures[tb->fixture];
            if (!b2TestOverlap(box, fixtureBox(*t, tb->fixture)) || !pairMeets(c, *t)) continue;
            // The trigger stood still since its box was gathered: its corners there are its own.
            if (shape == Shape::Unknown) shape = physics_detail::uprightBox(c, i, lo, hi) ? Shape::Upright : Shape::Turned;
            bool upright = shape == Shape::Upright && tb->upright;
            if (!(upright ? uprightBoxesMeet(lo, hi, tb->lo, tb->hi) : shapesMeet(f, g))) continue;
            TriggerPair p;
            bool cFirst = c.serial < t->serial;
            p.a = cFirst ? c.serial : t->serial;
            p.b = cFirst ? t->serial : c.serial;
            p.ra = cFirst ? &c : t;
            p.rb = cFirst ? t : &c;
            scratchPairs.push_back(p);
        }
    }
}

void physics_detail::World::updateTriggerPairs() {
    scratchPairs.clear();
    std::size_t changedTriggers = 0;
    for (ColliderRecord* c : changed) {
        bool isTrigger = c->trigger && c->body;
        changedTriggers += isTrigger;
        if (isTrigger != c->listedTrigger) triggerListStale = true;
    }
    if (triggerListStale) {
        triggerList.clear();
        for (auto& rec : colliders) {
            rec->listedTrigger = rec->trigger && rec->body;
            if (rec->listedTrigger) triggerList.push_back(rec.get());
        }
        triggerListStale = false;
        triggerBoxesStale = true;
    }
    // The boxes of triggers that move in this step are not asked for (they look around
    // themselves); a trigger that moved since the boxes were gathered, and stands now, needs
    // them gathered again.
    for (ColliderRecord* t : movedTriggers)
        if (t->changedStep != stepIndex) triggerBoxesStale = true;
    movedTriggers.clear();
    if (changedTriggers >= triggerList.size()) {
        // Every trigger moved: each looks around itself.
        for (ColliderRecord* t : triggerList) findTriggerPairs(*t, false);
    } else {
        // Only a collider that moved, or changed, can have begun or ended a contact. A trigger
        // that moved asks the tree what it overlaps; anything else that moved, a walker, a shot,
        // is held against the few triggers there are, which is cheaper than the tree.
        for (const TriggerPair& p : triggerPairs)
            if (p.ra->changedStep != stepIndex && p.rb->changedStep != stepIndex) scratchPairs.push_back(p);
        for (ColliderRecord* c : changed) {
            if (!c->body) continue;
            if (!c->trigger && c->fixtures.size() * triggerList.size() <= kMostBoxTestsPerCollider) {
                if (triggerBoxesStale) gatherTriggerBoxes();
                findPairsWithTriggers(*c);
            } else {
                findTriggerPairs(*c, true);
            }
        }
    }
    if (!triggerBoxesStale)
        for (ColliderRecord* c : changed)
            if (c->listedTrigger && c->changedStep > triggerBoxesStep) movedTriggers.push_back(c);
    changed.clear();
    ++stepIndex;
    std::sort(scratchPairs.begin(), scratchPairs.end());
    scratchPairs.erase(std::unique(scratchPairs.begin(), scratchPairs.end()), scratchPairs.end());

    // Both lists are sorted: one walk finds what ended and what began.
    triggerEvents.clear();
    scratchEnters.clear();
    auto event = [](TriggerKind k, const TriggerPair& p) {
        return TriggerEvent{k, physics_detail::sideOf(*p.ra, false), physics_detail::sideOf(*p.rb, false)};
    };
    // Exits first, then begins, each in pair order. Most steps keep the very same pairs.
    if (triggerPairs != scratchPairs) {
        auto was = triggerPairs.cbegin(), wasEnd = triggerPairs.cend();
        auto now = scratchPairs.cbegin(), nowEnd = scratchPairs.cend();
        while (was != wasEnd || now != nowEnd) {
            if (now == nowEnd || (was != wasEnd && *was < *now)) {
                triggerEvents.push_back(event(TriggerKind::Exit, *was++));
            } else if (was == wasEnd || *now < *was) {
                scratchEnters.push_back(event(TriggerKind::Enter, *now++));
            } else {
                ++was;
                ++now;
            }
        }
        triggerEvents.insert(triggerEvents.end(), scratchEnters.begin(), scratchEnters.end());
    }
    for (const TriggerPair& p : scratchPairs) triggerEvents.push_back(event(TriggerKind::Stay, p));
    triggerPairs.swap(scratchPairs);
    pairsEndedAtUpdate = pairsEnded;
}

void physics_detail::World::endTriggerPairs(const ColliderRecord& c, bool onlyBroken, std::vector<TriggerEvent>& out) {
    std::erase_if(triggerPairs, [&](const TriggerPair& p) {
        if (p.ra != &c && p.rb != &c) return false;
        if (onlyBroken && pairMeets(*p.ra, *p.rb)) return false;
        ++pairsEnded;
        out.push_back({TriggerKind::Exit, physics_detail::sideOf(*p.ra, false), physics_detail::sideOf(*p.rb, false)});
        return true;
    });
}

void physics_detail::World::sendStays(GameObject& object, const StayListeners& remembered, Collider& other) {
    auto stay = [&](Component& c) { c.onTriggerStay(other); };
    if (remembered.tooMany) return sendTo(&object, kTriggerStayCallback, stay);
    // As sendTo's walk would, but over the places remembered (a component that is not active
    // and enabled, its object's among them, is passed over).
    std::uint64_t version = remembered.treeVersion;
    for (std::uint32_t k = 0; k < remembered.count; ++k) {
        std::uint32_t at = remembered.at[k];
        Component& c = object.component(at);
        if (!c.isActiveAndEnabled()) continue;
        c.onTriggerStay(other);
        // A callback that changed the tree (added a component, say) leaves the rest to the
        // walk, as the object's components are now.
        if (!remembered.holdsFor(object, version)) return sendTo(&object, kTriggerStayCallback, stay, at + 1);
    }
}

void physics_detail::World::deliver(const TriggerEvent& e) {
    // An exit is owed whatever happened since; an enter or stay only while the pair lasts.
    bool exit = e.kind == TriggerKind::Exit;
    auto lasts = [&] { return exit || (pairActive(e.a.serial, e.b.serial) && alive(e.a) && alive(e.b)); };
    if (e.kind == TriggerKind::Stay) {
        // Stays come every step for every pair, and most sides have nothing that hears them:
        // whether the pair lasts is asked again only after a side was sent something.
        if (!lasts()) return;
        if (sendStays(e.a, *e.b.collider) && !lasts()) return;
        sendStays(e.b, *e.a.collider);
        return;
    }
    auto send = [&](const ContactSide& self, const ContactSide& other) {
        Collider& o = *other.collider;
        if (exit) sendToSide(self, [&](Component& c) { c.onTriggerExit(o); });
        else sendToSide(self, [&](Component& c) { c.onTriggerEnter(o); });
    };
    if (!lasts()) return;
    send(e.a, e.b);
    if (!lasts()) return;
    send(e.b, e.a);
}

void physics_detail::World::deliverAll(std::vector<TriggerEvent>& events) {
    for (const TriggerEvent& e : events) deliver(e);
}

bool physics_detail::World::anyBodyAwake() const {
    for (const BodyRecord* b : movingBodies)
        if (b->body->IsAwake()) return true;
    return false;
}

bool physics_detail::World::idleStep(float dt) const {
    if (!skipIdleSteps || changedInLastStep || !changed.empty() || dt != lastBox2DStep) return false;
    // Box2D moves, and looks at the contacts of, awake bodies only: with none, its step only
    // clears flags its next step clears again.
    return !anyBodyAwake();
}

bool physics_detail::World::quietStep(float dt) const {
    // Without a dynamic body there is no contact to solve, and kinematic bodies asleep stay
    // where they are: Box2D's solver would only walk over every body to find that out. A step
    // of no length leaves the solver out and still takes in the boxes that came and moved.
    // Box2D's warm starting keeps the length of its last step, so it must be this one's too.
    if (!skipIdleSteps || kinematicTouchesAnything || dt != lastBox2DStep || proxiesTouched) return false;
    return !anyBodyAwake();
}

void physics_detail::World::step(float dt) {
    syncAll();
    if (!idleStep(dt)) {
        // A quiet step takes no time: Box2D takes in the boxes that came and moved, and has
        // nothing to solve.
        bool quiet = quietStep(dt);
        world.Step(quiet ? 0.0f : dt, 8, 3);
        if (quiet) ++quietSteps;
        else proxiesTouched = false;
        // Box2D would clear every body's forces after every step; only a step with a force
        // applied left any to clear.
        if (forcesApplied) {
            world.ClearForces();
            forcesApplied = false;
        }
        writeBack();
        lastBox2DStep = dt;  // a quiet step had the last one's length
    } else {
        ++idleSteps;
    }
    changedInLastStep = !changed.empty();
    updateTriggerPairs();
    dispatchSolid.swap(stepEvents);
    dispatchTriggers.swap(triggerEvents);
    for (const SolidEvent& e : dispatchSolid) deliver(e);
    for (const TriggerEvent& e : dispatchTriggers) deliver(e);
    dispatchSolid.clear();
    dispatchTriggers.clear();
}

}  // namespace engine
