#pragma once
// A simple background layer: its x is the camera's x times a fixed factor, set every physics
// step; y and z stay as they are.
#include "engine/core/Component.hpp"

namespace game {

class Game;

class ParallaxBackground : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::GameObject> cameraTransform;
    float scrollSpeed = 0;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    static void describe(engine::TypeBuilder<ParallaxBackground>& type);
};

}  // namespace game
