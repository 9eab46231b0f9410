#include "game/core/ScenarioData.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ScenarioData)

void ScenarioData::describe(engine::TypeBuilder<ScenarioData>& type) {
    type.field("tutorialDoor", &ScenarioData::tutorialDoor)
        .field("P3_Lab", &ScenarioData::P3_Lab)
        .field("Elevator1", &ScenarioData::Elevator1)
        .field("PuzzleDoor", &ScenarioData::PuzzleDoor)
        .field("ArmoredDoorLevel1", &ScenarioData::ArmoredDoorLevel1)
        .field("ArmoredDoorLevel2", &ScenarioData::ArmoredDoorLevel2)
        .field("ArmoredDoorLevel3", &ScenarioData::ArmoredDoorLevel3)
        .field("DoorToPhase03", &ScenarioData::DoorToPhase03)
        .operation("authorizeAssetOnLevel", &ScenarioData::authorizeAssetByName)
        .operation("authorizePuzzleDoor", &ScenarioData::authorizePuzzleDoor)
        .operation("authorizeArmoredDoor", &ScenarioData::authorizeArmoredDoor);
}

void ScenarioData::start() { game = getComponent<Game>(); }

void ScenarioData::authorizeAssetOnLevel(engine::GameObject& object) { authorizeAssetByName(object.name()); }

void ScenarioData::authorizeAssetByName(const std::string& name) {
    if (name == "TerminalSalaP2") P3_Lab = true;
    else if (name == "TerminalSalaL2") Elevator1 = true;
    else if (name == "TutorialComputer") tutorialDoor = true;
    else if (name == "Terminal Servidor") DoorToPhase03 = true;
    else if (name == "B-S Nível 1") ArmoredDoorLevel1 = true;
}

void ScenarioData::authorizePuzzleDoor() { PuzzleDoor = true; }

void ScenarioData::authorizeArmoredDoor(const std::string& door) {
    if (door == "ArmoredDoor1") ArmoredDoorLevel1 = true;
    else if (door == "ArmoredDoor2") ArmoredDoorLevel2 = true;
    else if (door == "ArmoredDoor3") ArmoredDoorLevel3 = true;
}

void ScenarioData::resetAll() {
    tutorialDoor = P3_Lab = Elevator1 = PuzzleDoor = false;
    ArmoredDoorLevel1 = ArmoredDoorLevel2 = ArmoredDoorLevel3 = DoorToPhase03 = false;
}

}  // namespace game
