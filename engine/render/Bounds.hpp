#pragma once
// An axis-aligned box in world units: what a sprite covers. Sprites are flat, so the depth of
// the box is zero and it sits at the sprite's z.
#include "engine/core/Math.hpp"

namespace engine {

struct Bounds {
    Vec3 min{}, max{};
    Vec3 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f}; }
    Vec3 size() const { return max - min; }
    /// Inclusive on every side, and on every axis: a point off the sprite's depth is outside.
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    /// The same test on the plane, ignoring depth.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace engine
