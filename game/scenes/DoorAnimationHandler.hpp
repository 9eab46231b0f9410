#pragma once
// A door that opens when it is used and shuts again behind the player: it drives the bool
// "Open" of its own animation.
#include "engine/core/Component.hpp"

namespace engine {
class Animator;
}

namespace game {

class Game;

class DoorAnimationHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::Animator> anim;

    void awake() override;
    void start() override;

    /// Opens the door and shuts it `time` seconds later; every call runs its own cycle.
    void startDoorAnimationHandler(float time);
    engine::Routine OpenAndCloseDoor(float time);

    static void describe(engine::TypeBuilder<DoorAnimationHandler>& type);
};

}  // namespace game
