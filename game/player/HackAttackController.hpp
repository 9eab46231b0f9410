#pragma once
// The reach of the player's hack attack, on a child of the player. In hack mode the player
// stands still while a hacked guard walks where the taps say.
#include "engine/core/Component.hpp"

namespace game {

class HackAttackController : public engine::Component {
public:
    bool HackingMode = false;

    void ExitHackMode() { HackingMode = false; }

    static void describe(engine::TypeBuilder<HackAttackController>& type);
};

}  // namespace game
