#pragma once
// A particle effect: an emitter at the object's position that sends out particles for
// `duration` seconds (again and again when looping), each living `startLifetime` seconds,
// simulated in game time (a paused game freezes its sparks). The backend draws the live
// particles: `picture` tinted by each particle's colour, or a soft dot without one.
//
// Emission: `burstCount` at the start of every cycle plus `rateOverTime` per second, from a
// point (or a disc of `radius`), in `direction` degrees (0 = +x, 90 = up, turned with the
// object) give or take half of `spread`, at a speed in [speedMin, speedMax], drawn from the
// engine's Random so that a scripted run is the same every time. Particles move in world space,
// pulled by `gravity` (world units per second squared); size and colour blend from their start
// to their end values over a particle's life.
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 0;
    float size = 0;
    Color color;
};

class ParticleSystem : public Component {
public:
    float duration = 5;
    bool loop = true;
    /// Plays when the object becomes active (a copied effect template starts at once).
    bool playOnAwake = true;
    /// The life of every particle: the longest life there is.
    float startLifetime = 1;
    float rateOverTime = 10;
    int burstCount = 0;
    float speedMin = 1, speedMax = 1;
    float direction = 90;
    float spread = 25;
    float radius = 0;
    float startSize = 0.1f;
    float endSize = -1;  // negative: keeps the start size
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    Vec2 gravity{0, 0};
    int maxParticles = 500;

    std::string picture;
    std::string sortingLayer;
    int sortingOrder = 0;

    /// Starts a new cycle (the burst goes out in the next frame); particles alive stay.
    void play();
    /// Stops emitting; particles alive live out their lives.
    void stop();
    /// Removes every particle at once (emission goes on if playing).
    void clear();
    /// Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    float longestLifetime() const { return startLifetime > 0 ? startLifetime : 0; }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    std::span<const Particle> particles() const { return particles_; }
    int particleCount() const { return int(particles_.size()); }

    /// Advances the effect by `dt` seconds; update() does it with the frame's game time.
    void simulate(float dt);

    void onEnable() override;
    void update() override;

    static void describe(TypeBuilder<ParticleSystem>& type);

private:
    void emit(int count);
    void stepParticles(float dt);

    std::vector<Particle> particles_;
    float time_ = 0;
    float pending_ = 0;  // fractional particles owed by the rate
    bool emitting_ = false;
    bool burstDue_ = false;
};

}  // namespace engine
