#pragma once
// Where the player comes out of a door of this scene, placed as an object on the level's map: it
// writes its own position into the scene controller's `PlacesToRespawn`, at the index of `door`
// in `Transitions`, so that moving the point on the map moves the arrival.
#include "engine/core/Component.hpp"

namespace game {

class SceneManagementController;

class SpawnPoint : public engine::Component {
public:
    /// The door of `Transitions` whose arrival this is.
    engine::Ref<engine::GameObject> door;
    engine::Ref<SceneManagementController> sceneController;

    void awake() override;
    static void describe(engine::TypeBuilder<SpawnPoint>& type);
};

}  // namespace game
