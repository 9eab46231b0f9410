/*
 * Moves an opacity value every frame and paints it on an overlay sprite while a fade is on. The
 * fade operations only set the starting opacity, the direction and the flags; update does the
 * rest. DarkScreen instead paints a fixed opacity at once and clears isFade, so that update no
 * longer paints over it.
 */
#include "game/camera/FadeInOut.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"

// "DarkScreen" is one operation for content: with a number it is the shadow's intensity, without
// one the default shadow.
template <> struct engine::OperationArg<std::optional<float>> {
    // In from below, the outer optional is filled on every path and only the inner one is empty
    // when the value is no number. An int 1 becomes 1.0.
    static ArgKind kind() { return ArgKind::Float; }
    static std::optional<std::optional<float>> from(const Value& v, Component&) {
        if (auto* f = std::get_if<float>(&v)) return std::optional<float>(*f);
        if (auto* i = std::get_if<int>(&v)) return std::optional<float>(float(*i));
        return std::optional<float>();
    }
    static std::optional<float> pass(std::optional<float> v) { return v; }
};

namespace game {

ENGINE_REGISTER_COMPONENT(FadeInOut)

namespace {
constexpr float kOpenedShadow = 0.9f;
constexpr float kDefaultShadow = 0.75f;

// Gives the two DarkScreen overloads a single function to register under one name.
void darkScreen(FadeInOut& f, std::optional<float> intensity) {
    if (intensity) f.DarkScreen(*intensity);
    else f.DarkScreen();
}
}  // namespace

void FadeInOut::describe(engine::TypeBuilder<FadeInOut>& type) {
    using F = FadeInOut;
    type.field("spriteR", &F::spriteR)
        .field("fadeSpeed", &F::fadeSpeed)
        .field("alpha", &F::alpha)
        .field("fadeDir", &F::fadeDir)
        .field("isFade", &F::isFade)
        .field("isOpening", &F::isOpening)
        .field("myColor", &F::myColor)
        .operation("FadeIn", &F::FadeIn)
        .operation("FadeOut", &F::FadeOut)
        .operation("FadeInOpen", &F::FadeInOpen)
        .operation("DarkScreen", &darkScreen);
}

void FadeInOut::update() {
    // At the default fadeSpeed of 0.01 a full fade takes 100 seconds.
    alpha += fadeDir * fadeSpeed * engine().time().deltaTime();
    // A step may pass the limit: from 0.91 to 0.89, say. The overlay is then painted at exactly
    // 0.9, and because this clears isFade, the line below does not paint 0.89 over it.
    if (isOpening && alpha < kOpenedShadow) DarkScreen(kOpenedShadow);
    alpha = engine::clamp01(alpha);
    // A hidden overlay keeps its colour while the opacity goes on changing underneath.
    if (spriteR && spriteR->enabled() && isFade) paint(alpha);
}

void FadeInOut::paint(float opacity) {
    // The colour is rebuilt from kOverlay each time, so a myColor set by content lasts only until
    // the first paint.
    myColor = kOverlay;
    myColor.a = opacity;
    if (spriteR) spriteR->color = myColor;
}

void FadeInOut::FadeIn() {
    isFade = true;
    isOpening = false;
    alpha = 1;
    fadeDir = -1;
}

void FadeInOut::FadeOut() {
    isFade = true;
    isOpening = false;
    alpha = 0;
    fadeDir = 1;
}

void FadeInOut::FadeInOpen() {
    isFade = true;
    isOpening = true;
    alpha = 1;
    fadeDir = -1;
}

void FadeInOut::DarkScreen() {
    isFade = false;
    paint(kDefaultShadow);
}

void FadeInOut::DarkScreen(float shadowItensity) {
    isFade = false;
    isOpening = false;
    paint(shadowItensity);
}

}  // namespace game
