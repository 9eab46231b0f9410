#pragma once
// An elevator's doors, driven like a door's (the bool "Open" of its animation), and its call
// button, lit while the elevator's gate is open.
#include "engine/core/Component.hpp"

namespace engine {
class Animator;
}

namespace game {

class Game;

class ElevatorAnimationHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> ButtonOn;
    engine::Ref<engine::GameObject> ButtonOff;

    void awake() override;
    void start() override;
    void update() override { updateElevatorButton2(); }

    /// Opens the elevator and shuts it `time` seconds later; every call runs its own cycle.
    void startElevatorAnimationHandler(float time);
    engine::Routine OpenAndCloseElevator(float time);
    /// The lit button when `flag`, the unlit one otherwise.
    void updateElevatorButton(bool flag);
    /// The button from the elevator's gate.
    void updateElevatorButton2();

    static void describe(engine::TypeBuilder<ElevatorAnimationHandler>& type);
};

}  // namespace game
