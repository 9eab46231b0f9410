#pragma once
// A handle beside a jigsaw piece for turning it: it notices a press on its button and reports the
// anchor's rotation while the press is held. Our pieces do not turn, so it moves nothing.
#include "engine/core/Component.hpp"

namespace game {

class RotationAnchor : public engine::Component {
public:
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::GameObject> jigsaw;
    bool movingObject = false;
    float buttonRadius = 1;
    float RotationSpeed = 5;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<RotationAnchor>& type);
};

}  // namespace game
