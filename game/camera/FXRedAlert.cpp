/*
 * Blends a sprite's colour to and fro between two set colours. The blend depends only on the
 * engine's clock, so there is no phase to store or reset.
 */
#include "game/camera/FXRedAlert.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(FXRedAlert)

void FXRedAlert::describe(engine::TypeBuilder<FXRedAlert>& type) {
    type.field("colorA", &FXRedAlert::colorA).field("colorB", &FXRedAlert::colorB);
}

float FXRedAlert::pulse(double time) {
    // Time 0.5 gives 0.5, and time 3.75 wraps to 1.75 and gives 0.25; negative times count as 0.
    double t = std::fmod(std::max(0.0, time), 2.0);
    return float(t <= 1 ? t : 2 - t);
}

void FXRedAlert::start() { spriteR = getComponent<engine::SpriteRenderer>(); }

void FXRedAlert::update() {
    engine::SpriteRenderer* s = spriteR.get();
    if (!s || !s->enabled()) return;
    float p = pulse(engine().time().time());
    // Opacity is blended too: with the default colours only it changes, reaching 0.25 at p = 0.5.
    s->color = {colorA.r + (colorB.r - colorA.r) * p, colorA.g + (colorB.g - colorA.g) * p,
                colorA.b + (colorB.b - colorA.b) * p, colorA.a + (colorB.a - colorA.a) * p};
}

}  // namespace game
