/*
 * Holds the gate flags and applies the armored-door ones to the scene being played. The authorize
 * methods turn an object or door name into a flag, and update() then hides the doors whose flag is
 * set. Because the flags are checked again on each update, a door goes both soon after it is
 * authorized and when its scene is loaded again.
 */
#include "game/core/ScenarioData.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ScenarioData)

void ScenarioData::describe(engine::TypeBuilder<ScenarioData>& type) {
    // The operation authorizeAssetOnLevel is bound to the variant that takes a name, so a by-name
    // call passes a string and not an object.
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
        .operation("authorizeArmoredDoor", &ScenarioData::authorizeArmoredDoor)
        .operation("updateArmoredDoorInfo", &ScenarioData::updateArmoredDoorInfo);
}

void ScenarioData::start() {
    // Without a Game on this same object, updateArmoredDoorInfo returns at once.
    game = getComponent<Game>();
    if (game) sceneManagement = game->SceneManagement;
}

namespace {
void hide(engine::Ref<engine::GameObject>& object) {
    // This is reached on every update, so the activeSelf test keeps a hidden object from being
    // switched off again and again.
    if (engine::GameObject* o = object.get(); o && o->activeSelf()) o->setActive(false);
}
}  // namespace

void ScenarioData::updateArmoredDoorInfo() {
    SceneManagementController* scene = game ? game->SceneManagement.get() : nullptr;
    if (!scene) return;
    const std::string& name = engine().activeSceneName();
    if (name == scenes::kMainCorridor) {
        // Level 1 belongs to the main corridor, levels 2 and 3 to the machine room, where each is
        // tested apart so one can be open without the other.
        if (!ArmoredDoorLevel1) return;
        hide(scene->DialogueArmoredDoor1);
        hide(scene->OutOfArea_ArmoredDoor1);
        hide(scene->ArmoredDoor1);
    } else if (name == scenes::kMachineRoom) {
        if (ArmoredDoorLevel2) {
            hide(scene->DialogueArmoredDoor2);
            hide(scene->OutOfArea_ArmoredDoor2);
            hide(scene->ArmoredDoor2);
        }
        if (ArmoredDoorLevel3) {
            hide(scene->DialogueArmoredDoor3);
            hide(scene->OutOfArea_ArmoredDoor3);
            hide(scene->ArmoredDoor3);
        }
    }
}

void ScenarioData::authorizeAssetOnLevel(engine::GameObject& object) { authorizeAssetByName(object.name()); }

void ScenarioData::authorizeAssetByName(const std::string& name) {
    // These are exact matches on scene object names, and an unknown name changes nothing. Renaming
    // such an object in the scene without changing its string here would stop it from opening its
    // gate.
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
    // A new flag must be cleared here too, or it would carry over into a new game. Objects already
    // hidden are not shown again by this.
    tutorialDoor = P3_Lab = Elevator1 = PuzzleDoor = false;
    ArmoredDoorLevel1 = ArmoredDoorLevel2 = ArmoredDoorLevel3 = DoorToPhase03 = false;
}

}  // namespace game
