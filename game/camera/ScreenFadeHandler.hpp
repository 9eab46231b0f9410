#pragma once
// The full-screen fade's animation: follows the bool "Fade" of the Animator on the same object,
// darkening the screen's Image while it is true and clearing it while false.
#include "engine/core/Component.hpp"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

class ScreenFadeHandler : public engine::Component {
public:
    /// Seconds from clear to dark (and back).
    float fadeTime = 0.8f;
    /// The screen starts dark, so a scene comes up out of black.
    bool startDark = true;
    float opacity = 0;

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<ScreenFadeHandler>& type);

private:
    engine::Ref<engine::Animator> anim_;
    engine::Ref<engine::Image> image_;
};

}  // namespace game
