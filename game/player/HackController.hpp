#pragma once
// Turns a tap on a guard into an approach and a hack attack. While the tapped guard is one the
// player is going for, the player takes no other move target.
#include "engine/core/Component.hpp"

namespace game {

class HackController : public engine::Component {
public:
    bool clickedOnEnemy = false;

    static void describe(engine::TypeBuilder<HackController>& type);
};

}  // namespace game
