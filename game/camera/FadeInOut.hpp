#pragma once
// A dark green overlay sprite that fades in and out (the level content calls its operations):
// only its opacity changes, `fadeSpeed` per second, in the direction of `fadeDir`. An opening
// fade stops at 0.9 and stays there.
#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class SpriteRenderer;
}

namespace game {

class FadeInOut : public engine::Component {
public:
    /// The overlay's colour; only its opacity varies.
    static constexpr engine::Color kOverlay{0.1372549f, 0.2156863f, 0.09803922f, 1};

    engine::Ref<engine::SpriteRenderer> spriteR;
    float fadeSpeed = 0.01f;
    float alpha = 0;
    float fadeDir = 0;
    bool isFade = false;
    bool isOpening = false;
    engine::Color myColor{};

    void update() override;

    /// The overlay clears from full opacity.
    void FadeIn();
    /// The overlay covers the screen from clear.
    void FadeOut();
    /// The overlay clears from full opacity down to 0.9, and stays.
    void FadeInOpen();
    /// A still overlay at 0.75.
    void DarkScreen();
    void DarkScreen(float shadowItensity);

    static void describe(engine::TypeBuilder<FadeInOut>& type);

private:
    void paint(float opacity);
};

}  // namespace game
