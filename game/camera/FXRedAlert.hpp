#pragma once
// An alarm light: the sprite on the same object pulses between two colours, one second each
// way, while its renderer is enabled (a disabled one keeps its last colour).
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class SpriteRenderer;
}

namespace game {

class FXRedAlert : public engine::Component {
public:
    engine::Color colorA{1, 0, 0, 0};
    engine::Color colorB{1, 0, 0, 0.5f};
    engine::Ref<engine::SpriteRenderer> spriteR;

    void start() override;
    void update() override;

    /// 0 to 1 over a second and back over the next: where between the colours `time` is.
    static float pulse(double time);

    static void describe(engine::TypeBuilder<FXRedAlert>& type);
};

}  // namespace game
