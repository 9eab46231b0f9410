#pragma once
// How large the numbers of content may be: far beyond any level of the game (the widest spans a
// few hundred units), and small enough that the physics stays exact and nothing overflows into
// infinity where the numbers are multiplied (a box's area and inertia, a body's weight, a
// step's move). Content beyond them is refused at load, naming the file, the object and the
// field; values that behaviours set at run time are clamped, with a line in the log.
#include <string>

#include "engine/core/Math.hpp"

namespace engine::limits {

inline constexpr float kMaxCoordinate = 1e6f;    // |x| and |y| of a place, in units
inline constexpr float kMaxSize = 1e5f;          // a box's side, in units, after its object's scale
inline constexpr float kMinScale = 1e-4f;        // |scale| of x and y: a flat object has no inverse
inline constexpr float kMaxScale = 1e4f;
inline constexpr float kMaxRotation = 36000.0f;  // degrees either way: a hundred turns
inline constexpr float kMinMass = 1e-4f;
inline constexpr float kMaxMass = 1e6f;
inline constexpr float kMaxGravityScale = 1e3f;  // either way
inline constexpr float kMaxDrag = 1e4f;
inline constexpr float kMaxSpeed = 1e4f;          // units per second, each axis
inline constexpr float kMaxAcceleration = 1e6f;  // units per second squared, each axis: gravity, forces

/// A number as the messages write it: "3e+38", "0.5".
std::string numberText(float v);

// Each check says what is wrong with a value ("... must be ..., not ..."), or nothing.
std::string checkPlace(Vec2 p);                    // a place or an offset
std::string checkPlace(Vec3 p);                    // z too
std::string checkBoxSize(Vec2 s);                  // both sides in (0, kMaxSize]
std::string checkScale(Vec3 s);                    // x and y in [kMinScale, kMaxScale] either way; |z| <= kMaxScale
std::string checkRotation(float degrees);
std::string checkRange(float v, float min, float max);  // within [min, max]

/// `v` within [-limit, limit]; a value that is not a number becomes 0.
float clampTo(float v, float limit);
Vec2 clampTo(Vec2 v, float limit);

}  // namespace engine::limits
