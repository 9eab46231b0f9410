#pragma once
// A colour over the whole screen, for fades: drawn above the world, and above the UI too when
// `aboveUi` is set. Several overlays stack by `sortingOrder`, lowest first. A clear colour
// (alpha 0) draws nothing.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class ScreenOverlay : public Component {
public:
    Color color{0, 0, 0, 0};
    bool aboveUi = false;
    int sortingOrder = 0;

    void setAlpha(float alpha) { color.a = clamp01(alpha); }
    float alpha() const { return color.a; }

    static void describe(TypeBuilder<ScreenOverlay>& type);
};

}  // namespace engine
