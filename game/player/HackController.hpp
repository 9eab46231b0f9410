#pragma once
// Turns a tap on a guard into an approach and a hack attack. While the tapped guard is one the
// player is going for, the player takes no other move target. The attack's animation opens and
// closes the hack area through it, as the area sits on a child of the player.
#include "engine/core/Component.hpp"

namespace game {

class HackAttackController;

class HackController : public engine::Component {
public:
    bool clickedOnEnemy = false;
    /// On a child object, found when it first runs.
    engine::Ref<HackAttackController> hackAttackController;

    void start() override;

    void openHackArea();
    void closeHackArea();

    static void describe(engine::TypeBuilder<HackController>& type);
};

}  // namespace game
