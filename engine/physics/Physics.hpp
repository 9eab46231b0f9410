#pragma once
// 2D physics behind the engine's own interface (Box2D does the work in Physics.cpp; no Box2D
// type appears here). Bodies, box colliders, layers with a collision matrix, trigger and solid
// contacts, and the queries the game needs: the tap pick, box overlaps and ray casts.
//
/// Contracts:
/// - A collider attaches to the Rigidbody2D of its own object or of its nearest ancestor; with
///   none it gets a static body of its own.
/// - Trigger contacts begin, stay (every physics step while the shapes overlap) and end (also
///   when either side is disabled, deactivated, removed, or changes layer so that the pair no
///   longer meets). They are delivered to the components of each collider's object and, when
///   the collider hangs on an ancestor's body, to the body's object too. They work for every
///   pair in which at least one side has a dynamic or kinematic body.
/// - Solid contacts report begin (with points and normal) and exit.
/// - A transform written by a behaviour moves its body before the next step and before any
///   query; a step writes body positions back into transforms.
/// - Contact callbacks run after the world step, never inside it, so they may create, move,
///   disable and remove objects freely.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/TypeRegistry.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

enum class BodyType { Dynamic, Kinematic, Static };
ENGINE_ENUM_NAMES(BodyType, {"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2})

/// An axis-aligned rectangle in world units.
struct Rect {
    Vec2 min{}, max{};
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool overlaps(const Rect& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
};

class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    float linearDrag = 0;
    float mass = 1;
    bool freezeRotation = true;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    void addImpulse(Vec2 impulse);
    void addForce(Vec2 force);
    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    /// Switches between kinematic and dynamic at run time.
    void setKinematic(bool kinematic);
    void setBodyType(BodyType type);
    void setGravityScale(float scale);
    Vec2 position() const;

    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Rigidbody2D>& type);

private:
    friend class PhysicsWorld;
    struct Impl;
    void* body_ = nullptr;  // the engine's physics body, owned by PhysicsWorld
};

/// A box collider: size and offset in the object's local units (scaled by its world scale).
class Collider : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    bool isTrigger = false;

    void setSize(Vec2 s);
    void setOffset(Vec2 o);
    void setTrigger(bool trigger);
    /// The body this collider hangs on (its own, an ancestor's, or null for its static body).
    Rigidbody2D* attachedBody() const;
    /// The collider's world rectangle.
    Rect bounds() const;
    bool overlapPoint(Vec2 worldPoint) const;

    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Collider>& type);

private:
    friend class PhysicsWorld;
    void* fixture_ = nullptr;  // owned by PhysicsWorld
};

/// The box collider of content files; the same as Collider.
class BoxCollider2D : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider2D>& type);
};

struct ContactPoint {
    Vec2 point{};
    Vec2 normal{};
};

/// A solid contact, as seen from the side that receives it.
struct Collision {
    Collider* collider = nullptr;       // the other side
    Collider* otherCollider = nullptr;  // this side
    Vec2 normal{};                      // from this side towards the other
    ContactPoint points[2]{};
    int pointCount = 0;
    Vec2 relativeVelocity{};
    GameObject& gameObject() const { return collider->gameObject(); }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point{};
    Vec2 normal{};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

/// The physics world of the engine (one per engine, made on first use).
class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    static PhysicsWorld& of(Engine& engine) { return engine.service<PhysicsWorld>(); }

    Vec2 gravity() const;
    void setGravity(Vec2 g);

    /// Layer names and the collision matrix come from content/physics.json:
    /// {"gravity": [0, -9.81], "layers": {"8": "Player", ...}, "ignore": [["Player", "Enemy"], ...]}
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    /// A layer's number by name, or -1.
    int layerFromName(std::string_view name) const;
    /// A mask of the named layers (unknown names are ignored).
    std::uint32_t mask(std::initializer_list<std::string_view> names) const;

    /// The collider under a world point nearest the camera (the smallest z; among equals, the
    /// one last in scene order). Triggers count. Null when there is none.
    Collider* pick(Vec2 worldPoint, std::uint32_t layerMask = 0xFFFFFFFFu);
    /// Every collider overlapping a box (centre, size, rotation ignored) on the layers of the mask.
    void overlapBox(Vec2 center, Vec2 size, std::uint32_t layerMask, std::vector<Collider*>& out);
    Collider* overlapBoxFirst(Vec2 center, Vec2 size, std::uint32_t layerMask);
    /// The first collider along a ray (triggers excluded unless asked).
    RaycastHit raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask = 0xFFFFFFFFu,
                       bool hitTriggers = false);

    // EngineService
    void physicsStep(float dt) override;
    void layerChanged(GameObject& object) override;

private:
    friend class Rigidbody2D;
    friend class Collider;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
