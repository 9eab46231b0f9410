#pragma once
// The level gates: one flag per door, elevator and terminal that opens the way on. Sits on the
// hub's object, so the flags live through every scene load; saved with the game.
#include <string>

#include "engine/core/Component.hpp"

namespace game {

class Game;

class ScenarioData : public engine::Component {
public:
    engine::Ref<Game> game;
    bool tutorialDoor = false;
    bool P3_Lab = false;
    bool Elevator1 = false;
    bool PuzzleDoor = false;
    bool ArmoredDoorLevel1 = false;
    bool ArmoredDoorLevel2 = false;
    bool ArmoredDoorLevel3 = false;
    bool DoorToPhase03 = false;

    void start() override;

    /// Opens the gate that belongs to a used terminal, by the terminal's object name.
    void authorizeAssetOnLevel(engine::GameObject& object);
    void authorizeAssetByName(const std::string& objectName);
    void authorizePuzzleDoor();
    void authorizeArmoredDoor(const std::string& armoredDoor);
    /// Clears every flag (a new game).
    void resetAll();

    static void describe(engine::TypeBuilder<ScenarioData>& type);
};

}  // namespace game
