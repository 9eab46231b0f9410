/*
 * Plain value types for points, rectangles and colours, with free functions that measure, blend
 * and step them. Everything is passed and returned by value and nothing is shared, so calls need
 * no order. The blends run their factor through one clamp, and the stepping functions return the
 * target itself once it is within reach.
 */
#pragma once
// Small value types shared by the whole engine: 2D and 3D vectors, colours and the few scalar
// helpers that gameplay code reaches for every frame.
#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison, component by component; two results that differ only by rounding are
    // unequal here.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    Vec2 normalized() const {
        float l = length();
        // A vector of length 1e-5 or less gives the zero vector, which avoids dividing by zero, so
        // callers can't count on a unit length.
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and lands at z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

/// An axis-aligned rectangle (world units, or pixels for the UI).
struct Rect {
    // The tests below expect min to be no greater than max on both axes; nothing here sorts the
    // corners.
    Vec2 min{}, max{};
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    // All four edges count as inside, so a point on the border shared by two rectangles is in
    // both.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool overlaps(const Rect& o) const {
        // Rectangles that merely touch overlap as well: one ending at x = 2 meets one starting at
        // x = 2.
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
};

/// Colour with components in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

/// Moves `current` towards `target` by at most `maxDelta`, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
    // Returning the target itself ends the movement on its exact value, so a caller may compare
    // with ==.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta) {
    Vec2 d = target - current;
    float len = d.length();
    // The zero test still matters when maxDelta is negative, since the first test then fails and
    // the division below would be by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    // Scales the whole difference so the step keeps its direction: from (0, 0) to (3, 4) with
    // maxDelta 2, the length is 5, the factor 0.4 and the result (1.2, 1.6).
    return current + d * (maxDelta / len);
}
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = d.length();
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d * (maxDelta / len);
}

/// True when two floats are equal within a small tolerance (the engine's notion of "the same").
inline bool approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }

}  // namespace engine
