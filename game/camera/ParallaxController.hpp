#pragma once
// Background layers that move against (or with) the camera by their depth: a layer at depth z
// moves, per frame, by smoothing × frame time × z × the camera's x movement. Depth 0 stays put.
// In three rooms of the second phase the first layer also sits at a fixed x when the room is
// entered, and again shortly after each move to a spawn point in the room, so that the camera's
// jump does not leave it far off.
//
// The per-frame step runs in every scene, the finale too; `backgroundPhase03` is one extra step
// that content may call there.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace game {

class Game;
class SceneManagementController;

class ParallaxController : public engine::Component {
public:
    engine::Ref<Game> game;
    /// The main camera's object.
    engine::Ref<engine::GameObject> cam;
    engine::Ref<SceneManagementController> sceneManagement;
    std::vector<engine::Ref<engine::GameObject>> backgrounds;
    /// One per layer: the negated depth, taken when the controller first runs.
    std::vector<float> parallaxScales;
    float smoothing = 1;
    engine::Vec3 previousCamPos{};
    bool coroutineIsRunning = false;

    void awake() override;
    void start() override;
    void update() override { parallaxStep(); }

    /// Waits `time` seconds of game time, then puts the first layer at its room's fixed place.
    /// Runs on whichever component starts it (the scene controller, after a spawn-point move).
    engine::Routine delayPositionParallax(float time);
    /// One parallax step, only in the finale; logs "ENTROU NO METODO".
    void backgroundPhase03();
    /// Nothing to do: the layers follow the camera wherever the confiner lets it go.
    void updatePositionInConfiner() {}

    static void describe(engine::TypeBuilder<ParallaxController>& type);

private:
    void parallaxStep();
    void placeFirstLayer();
    void findCamera();
};

}  // namespace game
