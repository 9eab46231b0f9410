#pragma once
// The touch form of the click relay: OnTouchDown() runs the object's InteractionCheck. Content
// that wants it binds the operation; taps already reach the check as clicks.
#include "engine/core/Component.hpp"

namespace game {

class InteractionCheck;

class InteractionOnTouch : public engine::Component {
public:
    engine::Ref<InteractionCheck> interaction;

    void start() override;
    void OnTouchDown();

    static void describe(engine::TypeBuilder<InteractionOnTouch>& type);
};

}  // namespace game
