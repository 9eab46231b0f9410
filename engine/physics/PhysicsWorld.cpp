/*
 * Sets up and tears down the Box2D world, and carries out the public calls that read or change
 * gravity and the layer matrix. PhysicsWorld forwards to the World it owns. Gravity is held both
 * in layers.gravity and in the b2World, and loadConfig and setGravity bring the two into line.
 * Changes made while bodies exist also wake them, because Box2D passes over sleeping bodies when
 * it steps.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.hpp"
#include "engine/content/ContentLimits.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsInternals.hpp"

namespace engine {

namespace {
constexpr const char* kConfigFile = "physics.json";
}

physics_detail::World::World(Engine& e) : engine(e) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    // Discrete collision, as a 2D engine's bodies have by default: continuous collision would
    // sweep every body touching the ground, every step, for shots faster than the game has.
    world.SetContinuousPhysics(false);
    world.SetAutoClearForces(false);  // cleared by step, after a step that had forces
    // Room for a busy level's contacts from the start, so that a level whose guards walk into
    // more zones than before does not allocate for it in the middle of play.
    triggerPairs.reserve(kContactRoom);
    scratchPairs.reserve(kContactRoom);
    triggerEvents.reserve(3 * kContactRoom);
    dispatchTriggers.reserve(3 * kContactRoom);
    scratchEnters.reserve(kContactRoom);
    stepEvents.reserve(kContactRoom);
    dispatchSolid.reserve(kContactRoom);
    solidTouches.reserve(kContactRoom);
    triggerList.reserve(kContactRoom);
    triggerBoxes.reserve(kContactRoom);
    wideTriggerBoxes.reserve(kContactRoom);
    movedTriggers.reserve(kContactRoom);
    loadConfig();
}

physics_detail::World::~World() {
    // Components and transforms that outlive the world must not reach back into it.
    for (auto& b : bodies) {
        // A body can exist without a Rigidbody2D, but its object's transform is watched either
        // way.
        if (b->rigidbody) b->rigidbody->body_ = nullptr;
        b->object->transform().removeWatcher(*b);
    }
    for (auto& c : colliders) {
        c->collider->record_ = nullptr;
        unwatchCollider(*c);
    }
    // Box2D must have no way to report a contact to this object once its destruction is under way.
    world.SetContactListener(nullptr);
}

void physics_detail::World::loadConfig() {
    std::filesystem::path file = engine.content().root() / kConfigFile;
    std::error_code ec;
    // With the error code the check does not throw; a path that can't be examined counts as
    // absent, and the defaults stay.
    if (std::filesystem::exists(file, ec)) {
        std::string error;
        auto doc = engine.content().json(kConfigFile, error);
        if (!doc) {
            engine.log().error("physics: " + error);
        } else {
            std::vector<std::string> problems;
            // The result is not needed: an empty problems list says the same, and the parts that
            // were read are already in layers.
            layers.apply(*doc, problems);
            for (const std::string& p : problems) engine.log().error("physics: " + file.string() + ": " + p);
        }
    }
    // Reached on every path, so the default gravity gets to Box2D too when there is no usable
    // file.
    world.SetGravity(b2Vec2(layers.gravity.x, layers.gravity.y));
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<physics_detail::World>(engine)) {}
// Defined here, where World is a complete type; the header only declares it, and unique_ptr could
// not delete it there.
PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 g) {
    // Each axis out of range is brought back to the limit and the call still takes effect, with a
    // warning that shows both the asked and the kept values.
    if (Vec2 kept = limits::clampTo(g, limits::kMaxAcceleration); !(kept == g)) {
        impl_->engine.log().warning("a gravity of [" + limits::numberText(g.x) + ", " + limits::numberText(g.y) +
                                    "] is beyond the physics' limits (" + limits::numberText(limits::kMaxAcceleration) +
                                    " units per second squared each way); the world takes [" +
                                    limits::numberText(kept.x) + ", " + limits::numberText(kept.y) + "]");
        g = kept;
    }
    impl_->layers.gravity = g;
    impl_->world.SetGravity(b2Vec2(g.x, g.y));
    // SetGravity alone wakes nothing, so a body asleep on the ground would stay there even if
    // gravity now pointed upwards.
    for (auto& b : impl_->bodies) b->body->SetAwake(true);
}

bool PhysicsWorld::layersCollide(int a, int b) const { return impl_->layers.collide(a, b); }

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    physics_detail::World& w = *impl_;
    // An unchanged setting stops here, which spares the colliders of both layers the refiltering
    // and the waking.
    if (!PhysicsLayers::valid(a) || !PhysicsLayers::valid(b) || w.layers.collide(a, b) == collide) return;
    // The matrix changes before the loop, so that whatever is re-examined from here on sees the
    // new rule.
    w.layers.setCollide(a, b, collide);
    std::vector<physics_detail::TriggerEvent> exits;
    for (auto& c : w.colliders) {
        if (c->layer != a && c->layer != b) continue;
        // Refilter only marks the fixture's existing contacts for another look; Box2D acts on it
        // in a later step, which is why a solid exit comes with the next one.
        for (b2Fixture* f : c->fixtures) f->Refilter();
        w.proxiesTouched = true;
        // Box2D does not update contacts between sleeping bodies, so without this the marked ones
        // could linger. Static bodies don't move and are left alone.
        if (c->body && c->body->body->GetType() != b2_staticBody) c->body->body->SetAwake(true);
        w.markChanged(*c);
        w.endTriggerPairs(*c, true, exits);
    }
    // Exits are gathered first and delivered after the loop, since their callbacks may add or
    // remove colliders and so disturb the list being walked.
    w.deliverAll(exits);
}

int PhysicsWorld::layerFromName(std::string_view name) const { return impl_->layers.fromName(name); }
std::string_view PhysicsWorld::layerName(int layer) const { return impl_->layers.name(layer); }

std::uint32_t PhysicsWorld::mask(std::initializer_list<std::string_view> names) const {
    std::uint32_t m = 0;
    for (std::string_view n : names)
        if (int l = impl_->layers.fromName(n); l >= 0) m |= 1u << l;
    return m;
}

void PhysicsWorld::syncTransforms() { impl_->syncAll(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

void PhysicsWorld::physicsStep(float dt) { impl_->step(dt); }

void PhysicsWorld::layerChanged(GameObject& object) { impl_->objectLayerChanged(object); }

}  // namespace engine
