#pragma once
// The player's side of the level's things: what happens when its trigger area meets a passage,
// a terminal, a puzzle terminal, a door, a locked door, a warning zone or a blueprint, and the
// reward once a blueprint minigame has been solved. Sits on the player's object beside its
// PlayerController, whose interaction flags it keeps.
//
// Terminals, doors and blueprints act only when the player chose them: the tap selected the
// object, the player walked to it, and the player's x is now exactly the object's.
#include <string_view>

#include "engine/core/Component.hpp"

namespace game {

class Game;
class PlayerController;
class SoundManager;

class PlayerContactHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<PlayerController> player;

    void awake() override;
    /// After the player's own frame: a minigame that ended gives its reward.
    void update() override { minigameHandler(); }

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    void minigameHandler();
    /// Holds the player still for 3 s in the state INTERACTING (for content).
    void setInteractingMode();

    engine::Routine DelayActionObjectInteration(float v);
    engine::Routine delayExitingDialogueTrigger();
    engine::Routine delayExitingMinigame1();
    engine::Routine delayExitingMinigame2();
    engine::Routine delayInteracting(float v);

    static void describe(engine::TypeBuilder<PlayerContactHandler>& type);

private:
    /// The player stands on the object's x exactly, and `chosen` (the tapped object) is it.
    bool atTheObject(const engine::GameObject* chosen, const engine::GameObject& object) const;
    void terminalInteraction(engine::GameObject& terminal);
    void puzzleTerminalInteraction(engine::GameObject& terminal);
    void doorByName(engine::GameObject& door);
    void dialogueTriggerByName(const engine::GameObject& trigger);
    void blueprintByName(const engine::GameObject& blueprint);
    void openDoor(engine::GameObject& door);
    void lockedMessage(const char* dialogue);
    void endMinigame1();
    void endMinigame2();
    void fourTriggerResets();
    void setTrigger(const char* name);
    void playDialogue(std::string_view name);
    void playSound(void (SoundManager::*play)());
    void armSounds();
    void setHackLevel(int level);
    void setSecurityLevel(int level);
};

}  // namespace game
