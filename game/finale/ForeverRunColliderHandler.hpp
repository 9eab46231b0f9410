#pragma once
// On the runner: turns the zones the player runs through into theme switches and glitches of the
// escape run. Outside the finale there is no run to change, and the zones do nothing.
#include "engine/core/Component.hpp"

namespace game {

class PlayerController;
class ForeverRunManager;

class ForeverRunColliderHandler : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    engine::Ref<ForeverRunManager> foreverRunManager;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<ForeverRunColliderHandler>& type);
};

}  // namespace game
