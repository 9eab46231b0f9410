#pragma once
// Puts a minigame panel in the middle of the camera's view when the panel first shows, wherever
// in the level the player stands.
#include "engine/core/Component.hpp"

namespace game {

class Scaler : public engine::Component {
public:
    bool debugData = false;
    float distanceFromCamera = 0;

    void start() override { changePuzzleToCenter(); }
    void changePuzzleToCenter();

    static void describe(engine::TypeBuilder<Scaler>& type);
};

}  // namespace game
