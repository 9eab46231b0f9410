#pragma once
// What a material's named floats mean on screen, worked out once per sprite and frame: the
// backend paints these values and the headless backend keeps them for tests. Everything here
// follows from the material and the game clock alone, so a scripted run looks the same every time.
//
//   opacity      "_FadeAmount": 1 at -0.1 and below, 0 at 1 and above (times a flicker's dip)
//   outline      "_OutlineAlpha", 0..1: a white rim around the shape
//   glow         "_Glow", 0 and up: the picture's own colours added over it
//   hue          "_HsvShift", degrees: a tint of the turned hue
//   glitch       "_GlitchAmount": the sprite and slices of it jump sideways a few times a second
//   aberration   "_ChromAberrAmount" (distance) and "_ChromAberrAlpha": red and blue copies apart
//   negative     "_NegativeAmount", 0..1: the inverted colours blended over
//   stripes      "_HologramStripesAmount", 0..1: rolling dark bands across the shape
//   flicker      "_FlickerPercent", 0..1: the share of moments the sprite dims
//   wave         "_WaveAmount" (strength) and "_WaveSpeed": the rows sway sideways
//   posterize    "_PosterizeGamma": above 0.1 a screen warming up, lit from its middle outwards in
//                steps (at 10 dark)
#include <cstdint>

namespace engine {

class Material;

struct MaterialLook {
    float opacity = 1;
    float outline = 0;
    float glow = 0;
    float hue = 0;
    float glitch = 0;
    float aberration = 0, aberrationAlpha = 0;
    float negative = 0;
    float stripes = 0;
    float flicker = 0;
    float wave = 0, waveSpeed = 0;
    float posterizeGamma = kRestingGamma;

    static constexpr float kRestingGamma = 0.1f, kDarkGamma = 10.0f;

    /// The look of `material` (the plain look without one) at game time `time`; `seed` tells
    /// sprites apart, so that their glitches and flickers do not all fall together.
    static MaterialLook of(const Material* material, double time, std::uint32_t seed);

    /// Nothing but (maybe) a fade: the sprite is drawn whole, as it is.
    bool plain() const {
        return outline <= 0 && glow <= 0 && hue == 0 && glitch <= 0 && aberration <= 0 && negative <= 0 &&
               stripes <= 0 && wave <= 0 && !posterized();
    }
    /// Drawn in horizontal slices (swaying, striped, glitching or warming up).
    bool sliced() const { return wave > 0 || stripes > 0 || glitch > 0 || posterized(); }
    bool posterized() const { return posterizeGamma > kRestingGamma; }

    // --- the moving parts, for a painter ---
    /// How far a row at `height` (0 at the sprite's top, 1 at its bottom) is pushed sideways, in
    /// sprite widths.
    float swayAt(float height) const;
    /// Stripes are light and dark bands this many screen pixels each, rolling up at this many
    /// pixels a second.
    static constexpr float kStripeBand = 3, kStripeRoll = 18;
    /// How far the bands have rolled, 0 up to two bands.
    float stripePhase() const;
    /// The opacity factor of a dark band (1 without stripes).
    float darkStripe() const;
    /// How far the glitch pushes slice `slice` (or, for -1, the whole sprite) sideways, in
    /// -1..1 of its reach; mostly 0.
    float glitchShift(int slice) const;
    /// The glitch's reach in screen pixels for a sprite `height` pixels tall.
    float glitchReach(float height) const;
    /// How lit a band is while warming up, 0..1 in whole steps; `fromMiddle` is 0 at the middle
    /// and 1 at the top or bottom edge.
    float warmUpLight(float fromMiddle) const;

    double time = 0;
    std::uint32_t seed = 0;
};

}  // namespace engine
