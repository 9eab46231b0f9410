#pragma once
// The reference level of the physics benchmarks, as plain numbers both sides build from: 60
// static boxes (floor tiles and ledges overhead), 15 trigger zones on the floor, 25 actors that a
// script walks back and forth over the floor, through the zones, 5 of them with a vision cone (a
// trigger box ahead of them). Our engine builds it as a scene; its twin builds the same bodies in
// Box2D alone.
#include <vector>

namespace reference_level {

struct Box {
    float x, y, w, h;
};

struct Actor {
    float x, y;
    bool cone;
};

constexpr float kActorW = 0.8f, kActorH = 1.6f;
/// The cone: a box this big, this far ahead of the actor's middle.
constexpr float kConeW = 3.0f, kConeH = 1.2f, kConeAhead = 2.0f;
constexpr float kWalkSpeed = 1.5f;
/// Physics steps between turns of the walkers: all turn together, so nobody bumps into anyone.
constexpr int kStepsPerLeg = 100;
constexpr float kStep = 0.02f;

inline std::vector<Box> statics() {
    std::vector<Box> out;
    for (int i = 0; i < 30; ++i) out.push_back({1.0f + 2.0f * float(i), -0.5f, 2.0f, 1.0f});   // the floor
    for (int i = 0; i < 30; ++i) out.push_back({1.0f + 2.0f * float(i), 5.0f + float(i % 3), 1.5f, 0.4f});  // ledges
    return out;
}

inline std::vector<Box> triggers() {
    std::vector<Box> out;
    for (int i = 0; i < 15; ++i) out.push_back({2.0f + 4.0f * float(i), 1.0f, 2.0f, 2.0f});
    return out;
}

inline std::vector<Actor> actors() {
    std::vector<Actor> out;
    for (int i = 0; i < 25; ++i) out.push_back({1.2f + 2.3f * float(i), kActorH / 2, i % 5 == 0});
    return out;
}

/// The walkers' velocity along x at physics step `step`.
inline float walkVelocity(long step) { return (step / kStepsPerLeg) % 2 == 0 ? kWalkSpeed : -kWalkSpeed; }

}  // namespace reference_level
