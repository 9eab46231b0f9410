#pragma once
// Private to the physics module: the records that tie components to Box2D bodies and fixtures,
// and the world's implementation. Box2D types live here and in the .cpp files only.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody2D.hpp"

namespace engine::physics_detail {

struct BodyRecord;

struct World;
struct ColliderRecord;

/// A box of a trigger as it stood when the boxes were last gathered (World::triggerBoxes).
struct TriggerBox {
    b2AABB box;
    ColliderRecord* record = nullptr;
    std::size_t fixture = 0;  // in the record's fixtures
    // The shape's corners, when it is a box that is not turned (uprightBox): a standing
    // trigger's shape is worked out once, not for every walker that comes near.
    bool upright = false;
    b2Vec2 lo{0, 0}, hi{0, 0};
};

/// The components of an object that hear trigger stays, by their places among its components,
/// as of one version of the scene's tree (which changes with every component added or removed).
struct StayListeners {
    const GameObject* object = nullptr;
    std::uint64_t treeVersion = 0;
    std::size_t componentCount = 0;
    std::uint32_t count = 0;
    bool tooMany = false;  // more than `at` holds: the object's components are walked instead
    std::uint32_t at[4] = {};
    bool holdsFor(const GameObject& o, std::uint64_t version) const {
        return object == &o && treeVersion == version && componentCount == o.componentCount();
    }
    void gather(const GameObject& o, std::uint64_t version);
};

/// A collider in the world: its fixtures and what they were built from.
struct ColliderRecord final : TransformWatcher {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    BodyRecord* body = nullptr;  // null only while its body is being replaced
    std::vector<b2Fixture*> fixtures;
    /// Each fixture's shape bounds in its body's frame, without the shape's skin, kept with the
    /// shapes by buildFixtures: a parked body's box in the world is these moved to where the
    /// body is (World::parkedFixtureBox), not its shape's corners turned one by one.
    struct LocalBounds {
        b2Vec2 lo{0, 0}, hi{0, 0};
        float skin = 0;
        bool known = false;  // a polygon's (the only shape the colliders make)
        bool upright = false;  // a rectangle along the body's axes (uprightShape)
    };
    std::vector<LocalBounds> localBounds;  // alongside fixtures
    std::uint64_t serial = 0;  // order of entry into the world; never reused
    int layer = 0;
    bool trigger = false;
    bool listedTrigger = false;  // in World::triggerList
    bool onStaticBody = false;  // kept with the body's type, for the trigger pass
    std::uint64_t changedStep = 0;  // the step in which it last moved or changed (World::stepIndex)
    Vec3 scale{1, 1, 1};  // the world scale it was built with
    unsigned version = 0;  // transform version, for colliders on a child of the body's object
    std::size_t index = 0;  // in World::colliders
    bool boxRefused = false;  // a box was left out as beyond the limits (said once in the log)
    // The trigger pass (Contacts.cpp): who hears stays on its object and on its body's object;
    // the standing triggers' boxes that meet `nearBox` (its box with a margin), as gathered in
    // World::triggerBoxesGathering `nearGathering`.
    StayListeners objectStays, bodyObjectStays;
    b2AABB nearBox{b2Vec2(0, 0), b2Vec2(0, 0)};
    std::uint64_t nearGathering = 0;
    std::vector<const TriggerBox*> nearTriggers;
    // Syncing: a collider below its body's object watches its own transform, and a move makes
    // its body look at it in the next sync.
    World* world = nullptr;
    bool watching = false;
    bool reparented = false;  // its object moved to another parent since the last sync
    void transformMoved(bool reparented) override;
};

/// A Box2D body: a Rigidbody2D's, or the static body of a collider with no body above it.
struct BodyRecord final : TransformWatcher {
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null for a collider's own static body
    GameObject* object = nullptr;
    std::vector<ColliderRecord*> colliders;
    unsigned version = 0;  // transform version when body and transform last agreed
    b2Vec2 syncedPosition{0, 0};
    float syncedAngle = 0;
    // Settings as applied to the Box2D body.
    BodyType type = BodyType::Static;
    float gravityScale = 1, linearDrag = 0, mass = 1;
    bool freezeRotation = true;
    std::size_t index = 0;  // in World::bodies
    bool placeClamped = false;  // its place was beyond the limits (said once until it is back)
    // Syncing: the body watches its object's transform and waits in World::movedBodies once it
    // moved; non-static bodies are in World::movingBodies, for the write back.
    World* world = nullptr;
    bool queued = false;
    bool reparented = false;  // its object moved to another parent since the last sync
    static constexpr std::size_t kNotMoving = ~std::size_t(0);
    std::size_t movingIndex = kNotMoving;
    // Parking: a kinematic body at rest in a world without dynamic bodies leaves Box2D's
    // broad phase (World::parkedBodies).
    bool parked = false;
    std::size_t parkedIndex = 0;
    void transformMoved(bool reparented) override;
};

/// One side of a contact, as kept until the contact is delivered. The pointers stay valid for
/// the rest of the frame even when the component goes (removed things are freed at frame end).
struct ContactSide {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    GameObject* bodyObject = nullptr;  // the object of the body it hangs on, when not its own
    std::uint64_t serial = 0;
    Vec2 velocity{};
};

struct SolidEvent {
    bool begin = true;
    bool announced = false;  // for an exit: its begin was delivered
    ContactSide a, b;
    Vec2 normal{};  // from a towards b
    Vec2 points[2]{};
    int pointCount = 0;
};

struct TriggerPair {
    std::uint64_t a = 0, b = 0;  // serials, a < b
    ColliderRecord* ra = nullptr;
    ColliderRecord* rb = nullptr;
    bool operator<(const TriggerPair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const TriggerPair& o) const { return a == o.a && b == o.b; }
};

enum class TriggerKind { Enter, Stay, Exit };

struct TriggerEvent {
    TriggerKind kind;
    ContactSide a, b;
};

/// The side as it is now; `withVelocity` for solid contacts (trigger contacts have no use for it).
ContactSide sideOf(const ColliderRecord& r, bool withVelocity = true);

/// The corners of a fixture's box in world space, when neither it nor its body is turned (the
/// usual case, where two boxes' distance answers an overlap test).
bool uprightBox(const b2Fixture& f, b2Vec2& lo, b2Vec2& hi);
/// The same for a collider's fixture, from the bounds noted with its shape.
inline bool uprightBox(const ColliderRecord& c, std::size_t i, b2Vec2& lo, b2Vec2& hi) {
    const ColliderRecord::LocalBounds& local = c.localBounds[i];
    const b2Body& body = *c.fixtures[i]->GetBody();
    if (!local.upright || body.GetAngle() != 0.0f) return false;
    lo = local.lo + body.GetPosition();
    hi = local.hi + body.GetPosition();
    return true;
}
/// A polygon that is a rectangle along its body's axes.
bool uprightShape(const b2PolygonShape& shape);

/// Whether a body that was moved to a new place should be woken for Box2D's next step.
/// `kinematicTouchesAnything`: the world holds a dynamic body, the only kind a kinematic one meets.
bool wakesWhenMoved(const b2Body& body, bool kinematicTouchesAnything);

/// The world behind PhysicsWorld.
struct World : b2ContactListener, b2ContactFilter {
    explicit World(Engine& engine);
    ~World() override;

    Engine& engine;
    PhysicsLayers layers;
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    // Records of bodies and colliders that left the world, for the next ones that enter it: a
    // pooled shot switched on and off costs no allocation.
    std::vector<std::unique_ptr<BodyRecord>> spareBodies;
    std::vector<std::unique_ptr<ColliderRecord>> spareColliders;
    std::vector<Collider*> scratchColliders;
    std::vector<ColliderRecord*> scratchOrphans;
    /// Lists of trigger exits gathered by a removal, one for each removal under way (the exits
    /// a removal delivers may remove more).
    std::deque<std::vector<TriggerEvent>> exitLists;  // a deque: a list in use never moves
    std::size_t exitListsInUse = 0;
    struct ScratchEvents {
        World& world;
        std::vector<TriggerEvent>& list;
        explicit ScratchEvents(World& w) : world(w), list(w.takeExitList()) {}
        ~ScratchEvents() { --world.exitListsInUse; }
    };
    std::vector<TriggerEvent>& takeExitList() {
        if (exitListsInUse == exitLists.size()) exitLists.emplace_back();
        std::vector<TriggerEvent>& l = exitLists[exitListsInUse++];
        l.clear();
        return l;
    }
    std::uint64_t nextSerial = 1;

    std::vector<TriggerPair> triggerPairs;  // sorted, as of the last step
    std::vector<TriggerPair> scratchPairs;
    std::vector<ColliderRecord*> triggerList;  // the triggers in the world (see triggerListStale)

    // --- the step's own bookkeeping (Contacts.cpp) ---
    /// triggerList is gathered again only after a trigger came or went (a removal sets this; a
    /// collider that became or stopped being a trigger, or came, was marked changed).
    bool triggerListStale = true;
    /// The boxes of the triggers as they stood when last gathered. Triggers mostly stand
    /// still while a walker or a shot moves among them: those are held against these flat lists,
    /// gathered again only after a trigger moved, came, went or changed. A hit is confirmed
    /// against the record's live fixture, so a box left over from before finds nothing wrong
    /// (records are kept for reuse, never freed while the world is).
    std::vector<TriggerBox> triggerBoxes;      // narrow ones, by their left side
    std::vector<TriggerBox> wideTriggerBoxes;  // the few wider than a screen (a camera's bounds)
    static constexpr float kWideTriggerBox = 16;
    float widestTriggerBox = 0;  // of the narrow ones
    bool triggerBoxesStale = true;
    std::uint64_t triggerBoxesStep = 0;  // the step they were gathered in
    std::uint64_t triggerBoxesGathering = 0;  // how many times they were
    /// How far round a moving collider the triggers near it are gathered (ColliderRecord::nearBox).
    static constexpr float kNearMargin = 0.5f;
    void gatherTriggersNear(ColliderRecord& c, const b2AABB& whole);
    std::vector<ColliderRecord*> movedTriggers;  // triggers that moved since, in the last step
    void gatherTriggerBoxes();
    /// Trigger pairs ended since the start of the program (endTriggerPairs), and as of the last
    /// updateTriggerPairs: while they agree, every pair of that step still lasts.
    std::uint64_t pairsEnded = 0;
    std::uint64_t pairsEndedAtUpdate = 0;
    /// A step in which nothing can happen is left out of Box2D: no body awake, nothing marked
    /// changed in this step or the one before, and the same length as the last step Box2D took
    /// (its warm starting scales by the ratio). False in tests that compare against the full step.
    bool skipIdleSteps = true;
    bool changedInLastStep = true;
    float lastBox2DStep = -1;
    std::uint64_t idleSteps = 0;  // left out so far
    bool idleStep(float dt) const;
    /// A step in which Box2D has nothing to solve is taken with no length. Box2D's full step
    /// ends by looking for the pairs of boxes touched (refiltered, or of a body that changed
    /// type), which its short step does only when told of a new or moved box: a step after a
    /// touch is taken in full.
    bool quietStep(float dt) const;
    bool proxiesTouched = false;
    std::uint64_t quietSteps = 0;  // taken so far
    bool anyBodyAwake() const;  // of the dynamic and kinematic ones
    /// A collider with more boxes than this against the triggers asks the tree instead.
    static constexpr std::size_t kMostBoxTestsPerCollider = 256;
    static constexpr std::size_t kContactRoom = 256;
    std::vector<b2Fixture*> scratchFixtures;
    std::vector<const ColliderRecord*> scratchHits;  // an overlap query's hits, in world order
    std::vector<SolidEvent> stepEvents;       // queued inside the step
    std::vector<SolidEvent> immediateEvents;  // exits caused outside the step
    std::deque<std::vector<SolidEvent>> flushLists;
    std::size_t flushDepth = 0;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<TriggerEvent> scratchEnters;  // kept apart so exits go first without a sort buffer
    std::vector<SolidEvent> dispatchSolid;
    std::vector<TriggerEvent> dispatchTriggers;
    /// Touching fixture contacts per collider pair: a pair begins at the first, exits at the last.
    struct Touches {
        std::pair<std::uint64_t, std::uint64_t> key;  // the serials, lower first
        int count = 0;
        bool announced = false;  // its begin was delivered, so its exit is owed
    };
    /// Sorted by key. A flat list, so that bodies that start and stop touching all the time (a
    /// walker over floor tiles, a shot) cost no allocation once the list has grown.
    std::vector<Touches> solidTouches;
    /// The entry of a pair, or null.
    Touches* findTouches(std::pair<std::uint64_t, std::uint64_t> key);
    Touches& addTouches(std::pair<std::uint64_t, std::uint64_t> key);
    void eraseTouches(const Touches& t) { solidTouches.erase(solidTouches.begin() + (&t - solidTouches.data())); }
    std::vector<ColliderBox> scratchBoxes;
    std::vector<b2PolygonShape> scratchShapes;

    void loadConfig();

    // --- bodies and colliders (Bodies.cpp) ---
    void addRigidbody(Rigidbody2D& rb);
    void removeRigidbody(Rigidbody2D& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    /// The body a collider should hang on now: the nearest enabled Rigidbody2D at or above it.
    BodyRecord* nearestBody(const GameObject& object) const;
    BodyRecord& createBody(GameObject& object, Rigidbody2D* rb);
    void destroyBody(BodyRecord& b);
    void attach(ColliderRecord& c, BodyRecord& b);
    /// Takes the collider off its body (destroying a static body of its own).
    void detach(ColliderRecord& c);
    void buildFixtures(ColliderRecord& c);
    void destroyFixtures(ColliderRecord& c);
    void updateMass(BodyRecord& b);
    void applyBodySettings(BodyRecord& b);
    /// The pose a body may take: its place within the limits, its angle a finite number of
    /// turns. Says in the log when it had to change it.
    void guardPose(BodyRecord& b, b2Vec2& position, float& angle);
    /// A body setting within [min, max] (`fallback` for one that is not a number), said in the
    /// log when it had to change it.
    float guardSetting(const BodyRecord& b, const char* field, float v, float min, float max, float fallback);
    void setLayer(ColliderRecord& c, int layer);
    void objectLayerChanged(GameObject& object);
    void applyTrigger(ColliderRecord& c);
    /// Moves a collider to the body it should hang on now.
    void reattach(ColliderRecord& c);

    // --- transforms (Sync.cpp) ---
    /// Moves the bodies whose transforms (or colliders' transforms) were written since the last
    /// sync; nothing else is looked at.
    void syncAll();
    /// What queries need: the same, when anything moved.
    void syncForQuery() {
        if (!movedBodies.empty()) syncAll();
    }
    void syncBody(BodyRecord& b);
    void syncCollider(ColliderRecord& c, bool transformChanged);
    std::vector<ColliderRecord*> pendingReattach;
    /// Queues a body for the next sync (a watcher heard a move).
    void noteMoved(BodyRecord& b);
    /// Takes a body out of the queue (it leaves the world).
    void forgetMoved(BodyRecord& b);
    std::vector<BodyRecord*> movedBodies;    // each once (BodyRecord::queued)
    std::vector<BodyRecord*> syncingBodies;  // the queue being worked through
    const BodyRecord* writingBack = nullptr;  // its own write-back is no move to sync
    /// Keeps World::movingBodies in step with the body's type.
    void trackMoving(BodyRecord& b);
    void stopTracking(BodyRecord& b);
    std::vector<BodyRecord*> movingBodies;  // the dynamic and kinematic ones, in no order
    bool kinematicTouchesAnything = false;  // as of the last sync: a dynamic body is in the world
    bool forcesApplied = false;  // since the last step: Box2D's forces to clear after the next
    /// Kinematic bodies asleep in a world without dynamic bodies are parked: taken out of
    /// Box2D's broad phase (disabled), since nothing there can touch them. A transform carrying
    /// one along then costs Box2D a pose, not a re-insertion of its boxes in the tree and a
    /// search for new pairs every step. Queries and the trigger pass find parked bodies through
    /// this list; they are put back before a step that could need them.
    std::vector<BodyRecord*> parkedBodies;
    void updateParking();
    void park(BodyRecord& b);
    void unpark(BodyRecord& b);
    /// Takes a body off the list (it leaves the world, or goes back into the broad phase).
    void forgetParked(BodyRecord& b);
    /// A collider's fixture's box in world space: Box2D's broad-phase box, or worked out for a
    /// parked body.
    static b2AABB fixtureBox(const ColliderRecord& c, std::size_t i) {
        const b2Fixture& f = *c.fixtures[i];
        return f.GetBody()->IsEnabled() ? f.GetAABB(0) : parkedFixtureBox(c, i);
    }
    /// The same for a fixture a query found, looked up in its record.
    static b2AABB fixtureBox(const b2Fixture& f);
    /// The box Box2D would give the fixture after moving its body to where it is now.
    static b2AABB parkedFixtureBox(const ColliderRecord& c, std::size_t i);
    /// b2World::QueryAABB, with the fixtures of parked bodies near the box, for callbacks that
    /// take every fixture they are shown (return true).
    void queryAABB(b2QueryCallback& callback, const b2AABB& box) const;
    /// A collider below its body's object watches its own transform while it hangs there.
    void watchCollider(ColliderRecord& c);
    void unwatchCollider(ColliderRecord& c);
    void writeBack();

    // --- contacts (Contacts.cpp) ---
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void step(float dt);
    void updateTriggerPairs();
    /// Appends the trigger pairs that `c` is part of now to scratchPairs. With `onlyChanged`,
    /// the pairs with another changed collider are left to the one with the lower serial.
    void findTriggerPairs(ColliderRecord& c, bool onlyChanged);
    /// Appends the pairs of a collider that is no trigger with the triggers that did not move.
    void findPairsWithTriggers(ColliderRecord& c);
    /// Notes that a collider moved or changed, so that the next step looks at its trigger pairs.
    void markChanged(ColliderRecord& c) {
        if (c.changedStep == stepIndex) return;
        c.changedStep = stepIndex;
        changed.push_back(&c);
    }
    void markChanged(BodyRecord& b) {
        for (ColliderRecord* c : b.colliders) markChanged(*c);
    }
    std::uint64_t stepIndex = 1;
    std::vector<ColliderRecord*> changed;
    /// Takes the trigger pairs of `c` out of the current set (only those that no longer meet,
    /// when `onlyBroken`) and appends their exits to `out`, to be delivered by the caller.
    void endTriggerPairs(const ColliderRecord& c, bool onlyBroken, std::vector<TriggerEvent>& out);
    void flushImmediate();
    void deliver(const SolidEvent& e);
    void deliver(const TriggerEvent& e);
    /// Sends a trigger stay to the components of a side (alive) that hear it; false if it has
    /// none. Stays come every step for every pair, and most sides have none: the listeners
    /// remembered with the record tell that at a glance.
    bool sendStays(const ContactSide& self, Collider& other) {
        ColliderRecord& r = *self.collider->record_;
        bool heard = false;
        if (hearsStays(*self.object, r.objectStays)) {
            sendStays(*self.object, r.objectStays, other);
            heard = true;
        }
        if (self.bodyObject && self.bodyObject != self.object && hearsStays(*self.bodyObject, r.bodyObjectStays)) {
            sendStays(*self.bodyObject, r.bodyObjectStays, other);
            heard = true;
        }
        return heard;
    }
    /// Makes the listeners remembered for an object current; true if there are any.
    bool hearsStays(const GameObject& object, StayListeners& remembered) {
        std::uint64_t version = engine.hierarchyVersion();
        if (!remembered.holdsFor(object, version)) remembered.gather(object, version);
        return remembered.count > 0 || remembered.tooMany;
    }
    void sendStays(GameObject& object, const StayListeners& remembered, Collider& other);
    void deliverAll(std::vector<TriggerEvent>& events);
    void queueSolid(b2Contact* contact, bool begin);
    bool alive(const ContactSide& s) const;
    bool pairActive(std::uint64_t a, std::uint64_t b) const {
        // Pairs only end between two updates: while none did, every pair of the last one lasts.
        return pairsEnded == pairsEndedAtUpdate || pairKept(a, b);
    }
    bool pairKept(std::uint64_t a, std::uint64_t b) const;  // in triggerPairs
    bool pairMeets(const ColliderRecord& a, const ColliderRecord& b) const;

    static ColliderRecord* recordOf(b2Fixture* f) {
        return reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer);
    }
    /// Queries see colliders on the mask's layers, and not those marked for removal.
    bool inMask(const ColliderRecord& r, std::uint32_t mask) const {
        return ((mask >> r.layer) & 1u) != 0 && !r.object->isRemoved();
    }
};

}  // namespace engine::physics_detail
