#pragma once
// The level gates: one flag per door, elevator and terminal that opens the way on. Sits on the
// hub's object, so the flags live through every scene load; saved with the game.
#include <string>

#include "engine/core/Component.hpp"

namespace game {

class Game;
class SceneManagementController;

class ScenarioData : public engine::Component {
public:
    engine::Ref<Game> game;
    /// The hub's scene controller when the flags first ran; kept for the level content.
    engine::Ref<SceneManagementController> sceneManagement;
    bool tutorialDoor = false;
    bool P3_Lab = false;
    bool Elevator1 = false;
    bool PuzzleDoor = false;
    bool ArmoredDoorLevel1 = false;
    bool ArmoredDoorLevel2 = false;
    bool ArmoredDoorLevel3 = false;
    bool DoorToPhase03 = false;

    void start() override;
    void update() override { updateArmoredDoorInfo(); }

    /// Opens the gate that belongs to a used terminal, by the terminal's object name.
    void authorizeAssetOnLevel(engine::GameObject& object);
    void authorizeAssetByName(const std::string& objectName);
    void authorizePuzzleDoor();
    void authorizeArmoredDoor(const std::string& armoredDoor);
    /// Hides the armored doors already opened in the scene being played, with their warning
    /// trigger and out-of-area zone, so they stay gone whenever the scene is entered again.
    void updateArmoredDoorInfo();
    /// Clears every flag (a new game).
    void resetAll();

    static void describe(engine::TypeBuilder<ScenarioData>& type);
};

}  // namespace game
