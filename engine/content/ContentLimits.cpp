/*
 * Checks numbers from content against the limits in the header and words the complaint, or clamps
 * them. Each check returns an empty string for a good value and otherwise a sentence ending in the
 * value found; the caller adds the file and object. The comparisons are written so that a value
 * that is not a number fails them.
 */
#include "engine/content/ContentLimits.hpp"

#include <cmath>
#include <cstdio>

namespace engine::limits {

// "%g" keeps six significant digits and drops trailing zeros: 36000 stays "36000", 1e6 becomes
// "1e+06".
std::string numberText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

namespace {
std::string vectorText(Vec2 v) { return "[" + numberText(v.x) + ", " + numberText(v.y) + "]"; }
std::string vectorText(Vec3 v) { return "[" + numberText(v.x) + ", " + numberText(v.y) + ", " + numberText(v.z) + "]"; }
bool within(float v, float limit) { return std::fabs(v) <= limit; }  // false for NaN
}  // namespace

std::string checkPlace(Vec2 p) {
    if (within(p.x, kMaxCoordinate) && within(p.y, kMaxCoordinate)) return {};
    return "coordinates must be within " + numberText(kMaxCoordinate) + " units of the origin, not " + vectorText(p);
}

std::string checkPlace(Vec3 p) {
    if (within(p.x, kMaxCoordinate) && within(p.y, kMaxCoordinate) && within(p.z, kMaxCoordinate)) return {};
    return "coordinates must be within " + numberText(kMaxCoordinate) + " units of the origin, not " + vectorText(p);
}

std::string checkBoxSize(Vec2 s) {
    // A side of 0 is refused, one of exactly kMaxSize passes.
    auto fine = [](float side) { return side > 0 && side <= kMaxSize; };
    if (fine(s.x) && fine(s.y)) return {};
    return "a box's sides must be above 0 and at most " + numberText(kMaxSize) + " units, not " + vectorText(s);
}

std::string checkScale(Vec3 s) {
    auto fine = [](float v) { return std::fabs(v) >= kMinScale && std::fabs(v) <= kMaxScale; };
    // Only x and y need a least size; z may be 0. A negative scale, a mirrored object, is fine: -1
    // passes.
    if (fine(s.x) && fine(s.y) && within(s.z, kMaxScale)) return {};
    return "a scale must be from " + numberText(kMinScale) + " to " + numberText(kMaxScale) +
           " either way (a scale of 0 flattens the object to nothing), not " + vectorText(s);
}

std::string checkRotation(float degrees) {
    if (within(degrees, kMaxRotation)) return {};
    return "a rotation must be within " + numberText(kMaxRotation) + " degrees, not " + numberText(degrees);
}

std::string checkRange(float v, float min, float max) {
    if (v >= min && v <= max) return {};
    return "must be from " + numberText(min) + " to " + numberText(max) + ", not " + numberText(v);
}

// The test for NaN comes first because std::clamp would hand it back unchanged. Infinity becomes
// the limit; `limit` must not be negative.
float clampTo(float v, float limit) { return std::isnan(v) ? 0.0f : std::clamp(v, -limit, limit); }
Vec2 clampTo(Vec2 v, float limit) { return {clampTo(v.x, limit), clampTo(v.y, limit)}; }

}  // namespace engine::limits
