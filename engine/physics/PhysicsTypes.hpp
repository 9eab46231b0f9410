#pragma once
// Small value types of the physics interface: body kinds, rectangles, contacts and ray hits.
#include <cstdint>

#include "engine/core/EnumNames.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class Collider;
class GameObject;

enum class BodyType { Dynamic, Kinematic, Static };
ENGINE_ENUM_NAMES(BodyType, {"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2})

/// Layer masks: bit n stands for layer n.
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
/// Every layer but 2 ("Ignore Raycast"): what taps and rays see unless told otherwise.
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

/// One box of a collider's shape, in the collider object's local units (before its scale).
struct ColliderBox {
    Vec2 center{};
    Vec2 size{1, 1};
};

struct ContactPoint {
    Vec2 point{};
    Vec2 normal{};
};

/// A solid contact, as seen from the side that receives it.
struct Collision {
    Collider* collider = nullptr;       // the other side
    Collider* otherCollider = nullptr;  // this side
    /// The surface normal of the other side at the contact, pointing towards this side: a body
    /// that lands on the ground gets (0, 1); a shot that hits a wall on its right gets (-1, 0).
    Vec2 normal{};
    ContactPoint points[2]{};
    int pointCount = 0;
    /// This side's velocity minus the other side's, as they met.
    Vec2 relativeVelocity{};
    GameObject& gameObject() const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point{};
    Vec2 normal{};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
