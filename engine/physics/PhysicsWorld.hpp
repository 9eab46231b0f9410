#pragma once
// The physics world of an engine: Box2D behind the engine's own interface, the layers and their
// collision matrix, the contacts of every step and the queries.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace engine {

class Collider;
class Rigidbody2D;

namespace physics_detail {
struct World;
}

/// Contracts:
/// - Trigger contacts begin, stay (every step while the shapes overlap, the first one included)
///   and end (also at once when either side is disabled, deactivated, removed, or
///   changes layer so that the pair no longer meets). A pair meets when at least one side is a
///   trigger, at least one side hangs on a dynamic or kinematic body, the two hang on different
///   bodies and their layers collide.
/// - Solid contacts (two solid colliders, at least one on a dynamic body) report begin, with the
///   contact points and normal, and exit. An exit caused by a layer change comes with the next
///   step; one caused by a collider going away comes at once.
/// - A contact is delivered to every enabled component of the collider's object and, when the
///   collider hangs on an ancestor's body, of that body's object too.
/// - Contact callbacks run after the world step, never inside it, so they may create, move,
///   disable and remove objects freely. Per step: solid begins and exits, then trigger ends,
///   begins and stays, each in the order in which the colliders entered the world.
/// - Queries see every transform written so far, and every layer change.
/// - The same inputs give the same results, step for step.
class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    static PhysicsWorld& of(Engine& engine) { return engine.service<PhysicsWorld>(); }

    Vec2 gravity() const;
    void setGravity(Vec2 g);

    /// Layer names and the collision matrix come from content/physics.json:
    /// {"gravity": [0, -9.81], "layers": {"8": "Player", ...}, "ignore": [["Player", "Enemy"], ...]}
    /// A missing file means the defaults (every layer meets every layer); a malformed one is
    /// reported in the log, naming the file, and the parts that could be read are kept.
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    /// A layer's number by name, or -1.
    int layerFromName(std::string_view name) const;
    /// A layer's name, or "" for an unnamed or out-of-range layer.
    std::string_view layerName(int layer) const;
    /// A mask of the named layers (unknown names are ignored).
    std::uint32_t mask(std::initializer_list<std::string_view> names) const;

    /// The collider under a world point nearest the camera (the smallest z; among equals, the
    /// one last in scene order). Triggers count. Null when there is none.
    Collider* pick(Vec2 worldPoint, std::uint32_t layerMask = kDefaultRaycastLayers);
    /// Every collider overlapping a box (centre, size, rotation ignored) on the layers of the
    /// mask, in the order in which they entered the world. Triggers count unless excluded.
    void overlapBox(Vec2 center, Vec2 size, std::uint32_t layerMask, std::vector<Collider*>& out,
                    bool includeTriggers = true);
    Collider* overlapBoxFirst(Vec2 center, Vec2 size, std::uint32_t layerMask, bool includeTriggers = true);
    /// The first collider along a ray (triggers excluded unless asked). A ray that starts inside
    /// a collider hits it at distance 0, with the normal against the ray.
    RaycastHit raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask = kDefaultRaycastLayers,
                       bool hitTriggers = false);

    /// Moves bodies to the transforms that behaviours wrote. Steps and queries do it themselves.
    void syncTransforms();
    /// Number of bodies and colliders in the world (tools and tests).
    std::size_t bodyCount() const;
    std::size_t colliderCount() const;

    // EngineService
    void physicsStep(float dt) override;
    void layerChanged(GameObject& object) override;

    /// The implementation, for the physics module's own parts (its type is private to them).
    physics_detail::World& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::World> impl_;
};

}  // namespace engine
