#pragma once
// Shows that a hit landed: while the player is in the protection that follows a hit, its sprite
// blinks red, and stops blinking when the protection ends. A dead player does not blink.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class SpriteRenderer;
}

namespace game {

class PlayerController;

class PlayerHitFlash : public engine::Component {
public:
    /// The tint of the blink.
    engine::Color flashColor{1, 0.25f, 0.25f, 1};
    /// Seconds of each half of a blink.
    float blinkTime = 0.08f;

    void start() override;
    void update() override;
    /// Lit in the current half of a blink.
    bool isFlashing() const { return lit_; }

    static void describe(engine::TypeBuilder<PlayerHitFlash>& type);

private:
    void show(bool lit);

    engine::Ref<PlayerController> player_;
    engine::Ref<engine::SpriteRenderer> sprite_;
    engine::Color restColor_{1, 1, 1, 1};
    float clock_ = 0;
    bool lit_ = false;
    bool hit_ = false;
};

}  // namespace game
