#pragma once
// Relays a click on a room object to its InteractionCheck, so that the check runs in the frame of
// the click as well as every frame.
#include "engine/core/Component.hpp"

namespace game {

class InteractionCheck;

class InteractionOnMouse : public engine::Component {
public:
    engine::Ref<InteractionCheck> interaction;

    void start() override;
    void onPointerClick() override;

    static void describe(engine::TypeBuilder<InteractionOnMouse>& type);
};

}  // namespace game
