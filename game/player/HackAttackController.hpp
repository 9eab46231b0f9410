#pragma once
// The reach of the player's hack attack, on a child of the player. Its trigger area is shut
// except for the part of an attack in which the hack can touch (the attack's animation says
// when), so at any other time it touches nothing and hides nothing from a tap. Whatever guard
// the open area touches is hacked. In hack mode the player stands still while a hacked guard
// walks where the taps say.
#include "engine/core/Component.hpp"

namespace engine {
class Collider;
}

namespace game {

class PlayerController;

class HackAttackController : public engine::Component {
public:
    /// Found on a parent when it first runs.
    engine::Ref<PlayerController> player;
    bool HackingMode = false;

    void awake() override;
    void start() override;
    /// Shuts an area left open by an attack that ended early, before the next physics step.
    void fixedUpdate() override;
    /// A guard's collider in reach: hacked; at the top hack level the player takes control.
    void onTriggerEnter(engine::Collider& other) override;

    void ExitHackMode() { HackingMode = false; }
    /// Lets the area touch; refused unless a hack attack is under way.
    void openHackArea();
    void closeHackArea();
    bool isHackAreaOpen() const;

    static void describe(engine::TypeBuilder<HackAttackController>& type);

private:
    engine::Collider* area() const;
    bool playerIsAttacking() const;
    mutable engine::Ref<engine::Collider> area_;  // the one found last
};

}  // namespace game
