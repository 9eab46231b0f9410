/*
 * Simulates a particle effect on the game clock: each update ages and moves the live particles
 * first, then lets the emitter add new ones, which therefore start unmoved. play() arms the
 * emitter by resetting its cycle clock and fractional count and marking a burst as due, and
 * simulate() fires that burst on its next step. stop() only ends emission, so particles in flight
 * live out their lifetime unless clear() drops them.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// A cycle shorter than this would spin the emitter loop for nothing.
constexpr float kShortestCycle = 0.01f;
// A long stall catches up this many looping cycles at most.
constexpr int kMaxCyclesPerStep = 64;

Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& type) {
    using P = ParticleSystem;
    type.field("duration", &P::duration)
        .field("loop", &P::loop)
        .field("playOnAwake", &P::playOnAwake)
        .field("startLifetime", &P::startLifetime)
        .field("rateOverTime", &P::rateOverTime)
        .field("burstCount", &P::burstCount)
        .field("speedMin", &P::speedMin)
        .field("speedMax", &P::speedMax)
        .field("direction", &P::direction)
        .field("spread", &P::spread)
        .field("radius", &P::radius)
        .field("startSize", &P::startSize)
        .field("endSize", &P::endSize)
        .field("startColor", &P::startColor)
        .field("endColor", &P::endColor)
        .field("gravity", &P::gravity)
        .field("maxParticles", &P::maxParticles)
        .field("picture", &P::picture)
        .field("sortingLayer", &P::sortingLayer)
        .field("sortingOrder", &P::sortingOrder)
        .readable("isPlaying", &P::isPlaying)
        .readable("particleCount", &P::particleCount)
        .operation("play", &P::play)
        .operation("stop", &P::stop)
        .operation("clear", &P::clear);
}

void ParticleSystem::play() {
    // Playing again while emitting changes nothing: the cycle does not restart and no extra burst
    // is fired.
    if (emitting_) return;
    emitting_ = true;
    time_ = 0;
    pending_ = 0;
    burstDue_ = true;
    // The reservation is capped, so a larger maxParticles still works but lets the vector grow
    // while emitting.
    if (particles_.capacity() == 0) particles_.reserve(std::size_t(std::clamp(maxParticles, 0, 4096)));
}

void ParticleSystem::stop() {
    emitting_ = false;
    burstDue_ = false;
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::update() { simulate(engine().time().deltaTime()); }

void ParticleSystem::simulate(float dt) {
    if (dt < 0) dt = 0;
    stepParticles(dt);
    if (!emitting_) return;
    // The burst does not depend on dt, so it fires even on a step of zero length.
    if (burstDue_) {
        burstDue_ = false;
        emit(burstCount);
    }
    const float cycle = std::max(duration, kShortestCycle);
    float remaining = dt;
    int cycles = 0;
    while (remaining > 0 && emitting_) {
        // The step is cut at the cycle's end, so a long dt is played as separate cycles, each with
        // its own burst.
        float span = std::min(remaining, cycle - time_);
        // Fractions carry over between steps. At rate 10 and dt 0.016 each step adds 0.16, so the
        // seventh reaches 1.12, emits one particle and keeps 0.12.
        pending_ += std::max(rateOverTime, 0.0f) * span;
        int n = int(pending_);
        pending_ -= float(n);
        emit(n);
        time_ += span;
        remaining -= span;
        // The tolerance lets a sum that rounding left just short of the end count as a finished
        // cycle.
        if (time_ < cycle - 1e-6f) break;
        if (!loop) {
            emitting_ = false;
            time_ = cycle;
        } else if (++cycles >= kMaxCyclesPerStep) {
            // What remains of dt is dropped. With the shortest cycle of 0.01 s, 64 cycles cover
            // 0.64 s of a stall.
            time_ = 0;
            break;
        } else {
            time_ = 0;
            emit(burstCount);
        }
    }
}

void ParticleSystem::stepParticles(float dt) {
    if (particles_.empty()) return;
    // A negative endSize means the size stays at startSize for the whole life.
    const float sizeEnd = endSize < 0 ? startSize : endSize;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // t runs from 0 at birth to 1 at the end of life and drives both size and colour; a
        // lifetime of zero counts as ended instead of dividing by it.
        float t = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1;
        p.size = startSize + (sizeEnd - startSize) * t;
        p.color = lerp(startColor, endColor, t);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::emit(int count) {
    // Only the free room is filled: with 98 of 100 alive, a request for 5 yields 2, and the other
    // 3 are not made up later. If maxParticles was lowered below the live count, the result is
    // negative and nothing is emitted.
    count = std::min(count, maxParticles - int(particles_.size()));
    if (count <= 0 || startLifetime <= 0) return;
    Random& random = engine().random();
    const Transform& t = transform();
    const Vec2 origin = t.position().xy();
    const bool mirrored = t.lossyScale().x < 0;  // a flipped object emits the other way
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin;
        if (radius > 0) {
            // The square root spreads particles evenly over the disc. A draw of 0.25 gives half
            // the radius, which encloses a quarter of the area; without it they would crowd the
            // centre.
            float r = radius * std::sqrt(random.range(0.0f, 1.0f));
            float a = random.range(0.0f, 360.0f) * kDegToRad;
            p.position += Vec2{std::cos(a), std::sin(a)} * r;
        }
        float angle = direction + t.rotation() + random.range(-spread * 0.5f, spread * 0.5f);
        // Mirrors only the horizontal part: 30 degrees becomes 150, with the same rise.
        if (mirrored) angle = 180 - angle;
        float speed = random.range(speedMin, speedMax);
        p.velocity = Vec2{std::cos(angle * kDegToRad), std::sin(angle * kDegToRad)} * speed;
        p.lifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

}  // namespace engine
