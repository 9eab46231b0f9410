#include "engine/render/MaterialLook.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.hpp"
#include "engine/render/Material.hpp"

namespace engine {

namespace {
constexpr float kTwoPi = 6.2831853f;
// A flicker or glitch holds for one of these moments.
constexpr double kFlickerMoments = 30;  // per second
constexpr double kGlitchMoments = 12;
constexpr float kFlickerDip = 0.25f;    // the opacity left in a flicker
// The sway: waves along the sprite's height, at most this share of its width.
constexpr float kWaves = 2.5f;
constexpr float kLargestSway = 0.08f;
// Warming up: bands go through these many levels of light.
constexpr float kWarmUpSteps = 6;

// A small, stable hash: the same moments glitch in every run of a script.
std::uint32_t mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

float unit(std::uint32_t h) { return float(h % 10007u) / 10007.0f; }
}  // namespace

MaterialLook MaterialLook::of(const Material* m, double time, std::uint32_t seed) {
    MaterialLook l;
    l.time = time;
    l.seed = seed;
    if (!m) return l;
    l.opacity = m->fadeOpacity();
    l.outline = clamp01(m->getFloat(Material::knownId("_OutlineAlpha")));
    l.glow = std::max(0.0f, m->getFloat(Material::knownId("_Glow")));
    l.hue = m->getFloat(Material::knownId("_HsvShift"));
    l.glitch = std::max(0.0f, m->getFloat(Material::knownId("_GlitchAmount")));
    l.aberration = std::max(0.0f, m->getFloat(Material::knownId("_ChromAberrAmount")));
    l.aberrationAlpha = clamp01(m->getFloat(Material::knownId("_ChromAberrAlpha")));
    l.negative = clamp01(m->getFloat(Material::knownId("_NegativeAmount")));
    l.stripes = clamp01(m->getFloat(Material::knownId("_HologramStripesAmount")));
    l.flicker = clamp01(m->getFloat(Material::knownId("_FlickerPercent")));
    l.wave = std::max(0.0f, m->getFloat(Material::knownId("_WaveAmount")));
    l.waveSpeed = m->getFloat(Material::knownId("_WaveSpeed"));
    constexpr MaterialPropertyId gamma = Material::knownId("_PosterizeGamma");
    if (m->hasProperty(gamma)) l.posterizeGamma = m->getFloat(gamma);
    if (l.flicker > 0) {
        // A share of the moments, picked by the hash, dims.
        auto moment = std::uint32_t(std::floor(time * kFlickerMoments));
        if (unit(mix(moment, seed ^ 0xF11Cu)) < l.flicker) l.opacity *= kFlickerDip;
    }
    return l;
}

float MaterialLook::swayAt(float height) const {
    if (wave <= 0) return 0;
    float reach = std::min(kLargestSway, wave * 0.003f);
    return reach * std::sin(kTwoPi * kWaves * height + float(time) * waveSpeed);
}

float MaterialLook::stripePhase() const { return std::fmod(float(time) * kStripeRoll, 2 * kStripeBand); }

float MaterialLook::darkStripe() const { return stripes > 0 ? 1 - std::min(0.85f, stripes * 4) : 1.0f; }

float MaterialLook::glitchShift(int slice) const {
    if (glitch <= 0) return 0;
    auto moment = std::uint32_t(std::floor(time * kGlitchMoments));
    std::uint32_t h = mix(moment + std::uint32_t(slice + 1) * 131u, seed);
    // The whole sprite jumps in two moments of three; a slice in one of four.
    bool jumps = slice < 0 ? h % 3 != 0 : h % 4 == 0;
    return jumps ? unit(h >> 3) * 2 - 1 : 0;
}

float MaterialLook::glitchReach(float height) const {
    return std::min(8.0f, 0.4f * glitch) * std::max(0.5f, height / 100.0f);
}

float MaterialLook::warmUpLight(float fromMiddle) const {
    float warmed = 1 - clamp01((posterizeGamma - kRestingGamma) / (kDarkGamma - kRestingGamma));
    float lit = clamp01(2 * warmed - fromMiddle);
    return std::floor(lit * kWarmUpSteps) / kWarmUpSteps;
}

}  // namespace engine
