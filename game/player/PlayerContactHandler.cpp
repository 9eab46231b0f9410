/*
 * Sorts the player's trigger contacts by tag, then by object name, and carries out what each
 * terminal, door, warning zone or blueprint does. Most of it hangs on onTriggerStay, as a contact
 * can begin well before the player reaches the chosen object's x. The interaction and dialogue
 * flags live on PlayerController, where they also hold back walking, and timed routines or the end
 * of a contact lower them again. Door gates are read from ScenarioData, and terminals open them. A
 * minigame started by a blueprint is finished later by minigameHandler, which looks each frame for
 * its end.
 */
#include "game/player/PlayerContactHandler.hpp"

#include <string>

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Collider.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/minigames/MinigameManagement.hpp"
#include "game/minigames/TerminalPuzzleItem.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/DoorAnimationHandler.hpp"
#include "game/scenes/ElevatorAnimationHandler.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerContactHandler)

void PlayerContactHandler::describe(engine::TypeBuilder<PlayerContactHandler>& type) {
    type.operation("setInteractingMode", &PlayerContactHandler::setInteractingMode)
        .operation("minigameHandler", &PlayerContactHandler::minigameHandler);
}

void PlayerContactHandler::awake() {
    if (!game) game = Game::find(engine());
    player = getComponent<PlayerController>();
}

// --- small steps ---

bool PlayerContactHandler::atTheObject(const engine::GameObject* chosen, const engine::GameObject& object) const {
    // Exact equality of x can hold because moveTowards ends on its target and not merely near it.
    // It needs a walking target with the object's own x: a player standing 0.01 beside it does not
    // count.
    return chosen == &object && transform().position().x == object.transform().position().x;
}

void PlayerContactHandler::fourTriggerResets() {
    // Run before "Interacting" is set, so that no older trigger of these four is left waiting
    // beside it.
    if (engine::Animator* a = player ? player->anim.get() : nullptr)
        for (const char* t : {"HackAttack", "Attack", "Interacting", "Slide"}) a->resetTrigger(t);
}

void PlayerContactHandler::setTrigger(const char* name) {
    if (engine::Animator* a = player ? player->anim.get() : nullptr) a->setTrigger(name);
}

void PlayerContactHandler::playDialogue(std::string_view name) {
    if (DialogueManager* d = game ? game->dialogueManager.get() : nullptr) d->playDialogueOnScene(std::string(name));
}

// The one-shot sounds of doors and terminals go through the player's sound effects, which let
// each play once per tap.
void PlayerContactHandler::playSound(void (SoundManager::*play)()) {
    // The caller passes the sound as a pointer to a member function, so the lookup and its null
    // check stand in one place.
    if (SoundManager* sound = SoundManager::of(&gameObject())) (sound->*play)();
}

void PlayerContactHandler::armSounds() {
    if (SoundManager* sound = SoundManager::of(&gameObject())) sound->canPlay = true;
}

void PlayerContactHandler::setHackLevel(int level) {
    // The level goes to two places: HackController and HackAttackController read the player's
    // hackLVL, while the S1 door asks the game's. Writing one alone would let them disagree. The
    // cast checks nothing, so the caller must pass 0 to 2.
    auto l = static_cast<HackLevel>(level);
    if (player) player->hackLVL = l;
    if (game) game->setHackPlayerStats(l);
}

void PlayerContactHandler::setSecurityLevel(int level) {
    auto l = static_cast<SecurityLevel>(level);
    if (player) player->securityLVL = l;
    if (game) game->setSecurityPlayerStats(l);
}

// --- contacts ---

void PlayerContactHandler::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    // A first touch is only logged; the selected object is acted on in onTriggerStay, once the x
    // matches.
    if (game && o.compareTag("ActionObject") && game->scenarioActionObjectSelected() == &o)
        engine().log().info("ENTROU NO ONTRIGGER-ENTER DO PLAYER");
}

void PlayerContactHandler::onTriggerStay(engine::Collider& other) {
    // Both are checked here once for the whole dispatch. The handlers called below use game and
    // player without testing them again.
    if (!game || !player) return;
    PlayerController& p = *player;
    engine::GameObject& o = other.gameObject();
    // Armed before the branches, so that a tap noticed in this very step can already be heard.
    if (game->detectClickHandler()) armSounds();

    if (o.compareTag("ActionObject")) {
        engine::GameObject* selected = game->scenarioActionObjectSelected();
        // isInteractingWithObject drops after 1.5 s, but isInCollisionWithInteractingObject holds
        // until a trigger is left, so a terminal acts once per visit. The puzzle terminals below
        // test the first flag alone and can be used again without walking away.
        if (selected && !p.isInteractingWithObject && !p.isInCollisionWithInteractingObject && atTheObject(selected, o))
            terminalInteraction(o);
    } else if (o.compareTag("ActionObjectPuzzle")) {
        engine::GameObject* selected = game->scenarioActionObjectSelected();
        if (selected && !p.isInteractingWithObject && atTheObject(selected, o)) puzzleTerminalInteraction(o);
    } else if (o.compareTag("Door")) {
        // Doors and blueprints are matched against the clicked object, terminals against the
        // selected action object, which a terminal resets when it is used.
        engine::GameObject* tapped = game->scenarioObjectClicked();
        if (tapped && atTheObject(tapped, o)) doorByName(o);
    } else if (o.compareTag("ClosedDoor")) {
        engine::GameObject* tapped = game->scenarioObjectClicked();
        if (tapped && atTheObject(tapped, o) && !p.playerIsInDialogue) {
            playSound(&SoundManager::playLockedDoorSound);
            playDialogue("Diálogo de Porta Fechada Genérica");
        }
    } else if (o.compareTag("DialogueTrigger")) {
        // A warning zone needs no tap and no exact x: being inside is enough. The flag keeps the
        // repeated stay calls from starting the message over.
        if (!p.playerIsInDialogue) dialogueTriggerByName(o);
    } else if (o.compareTag("Blueprint")) {
        engine::GameObject* tapped = game->scenarioObjectClicked();
        if (tapped && !p.isInteractingWithObject && !p.isInCollisionWithInteractingObject && atTheObject(tapped, o))
            blueprintByName(o);
    }
}

void PlayerContactHandler::onTriggerExit(engine::Collider& other) {
    if (!player) return;
    PlayerController& p = *player;
    engine::GameObject& o = other.gameObject();
    if ((o.compareTag("ActionObject") || o.compareTag("Blueprint")) && game && game->scenarioActionObjectSelected()) {
        if (p.isInteractingWithObject) {
            p.isInteractingWithObject = false;
            engine().log().info("ENTROU NO OnTRIGGER-EXIT DO PLAYER");
        }
        engine().log().info("ENTROU NO OnTRIGGER-EXIT 2 DO PLAYER");
    }
    if (o.compareTag("DialogueTrigger")) {
        p.playerIsInDialogue = false;
        // The zone flag outlives the contact by 0.2 s. Once it is down, PlayerController clears
        // playerIsInDialogue at the start of each of its frames.
        startRoutine(delayExitingDialogueTrigger());
    }
    if (o.compareTag("Door") || o.compareTag("ClosedDoor")) {
        // The door's message may play again on the next visit.
        if (DialogueManager* d = game ? game->dialogueManager.get() : nullptr) d->authorizeDialogues();
    }
    // Reached for any collider the player leaves, whatever its tag. This is what lets a terminal
    // or blueprint act again on the next visit, and it can end the 1.5 s pause early.
    p.isInteractingWithObject = false;
    p.isInCollisionWithInteractingObject = false;
    armSounds();
}

// --- what each kind of thing does ---

void PlayerContactHandler::terminalInteraction(engine::GameObject& terminal) {
    PlayerController& p = *player;
    // The selection is spent and both flags are raised before anything else, so the next stay call
    // cannot start the same use again.
    game->resetScenarioActionObject();
    p.isInteractingWithObject = true;
    p.isInCollisionWithInteractingObject = true;
    fourTriggerResets();
    playSound(&SoundManager::playTerminalSound);
    setTrigger("Interacting");

    const std::string& name = terminal.name();
    ScenarioData* gates = game->scenarioData.get();
    // Without scenario data no gate is opened, but the sound, the animation and the dialogue still
    // run.
    auto authorize = [&] {
        if (gates) gates->authorizeAssetOnLevel(terminal);
    };
    // Terminals are told apart by their exact object name. One with a name not listed here gives
    // the sound, the animation and the pause, but opens nothing.
    if (name == "TerminalSalaP2") {
        authorize();
        playDialogue("Diálogo de destrancamento do P3");
        if (SceneManagementController* s = game->SceneManagement.get()) s->updateDoorLights();
    } else if (name == "TerminalSalaL2") {
        authorize();
        playDialogue("Diálogo de destrancamento do Elevador");
    } else if (name == "TutorialComputer") {
        authorize();
        playDialogue("Diálogo de uso do terminal");
    } else if (name == "Terminal Servidor") {
        authorize();
        playDialogue("Diálogo do Terminal Servidor");
    }
    // mayMove refuses while isInteractingWithObject is up, so this routine is also what lets the
    // player walk again after 1.5 s in place.
    startRoutine(DelayActionObjectInteration(1.5f));
    engine().log().info("ENTROU NO OnTRIGGER-STAY DO PLAYER - DO SOMETHING");
}

void PlayerContactHandler::puzzleTerminalInteraction(engine::GameObject& terminal) {
    game->resetScenarioActionObject();
    player->isInteractingWithObject = true;
    fourTriggerResets();
    setTrigger("Interacting");
    playSound(&SoundManager::playTerminalSound);
    // The puzzle itself belongs to the terminal's own component; a terminal without one still
    // plays its sound and holds the player.
    if (auto* item = terminal.getComponent<TerminalPuzzleItem>()) item->TurnOnTerminal();
    startRoutine(DelayActionObjectInteration(1.5f));
}

void PlayerContactHandler::openDoor(engine::GameObject& door) {
    // The animation is optional: a door without the handler still becomes the game's transition.
    if (auto* d = door.getComponent<DoorAnimationHandler>()) d->startDoorAnimationHandler(2);
    game->setTransition(door);
    playSound(&SoundManager::playDoorSound);
}

void PlayerContactHandler::lockedMessage(const char* dialogue) {
    if (player->playerIsInDialogue) return;
    playDialogue(dialogue);
    playSound(&SoundManager::playLockedDoorSound);
}

void PlayerContactHandler::doorByName(engine::GameObject& door) {
    const std::string& name = door.name();
    const ScenarioData* gates = game->scenarioData.get();
    // Takes a pointer to the flag, so one test serves the doors that have a gate in ScenarioData.
    // Missing scenario data counts as locked.
    auto gate = [&](bool ScenarioData::*flag) { return gates && gates->*flag; };
    if (name == "P3") {
        if (gate(&ScenarioData::P3_Lab))
            openDoor(door);
        else
            lockedMessage("Diálogo de aviso do elevador ou porta P3");
    } else if (name == "Elevador1" || name == "Elevador1-1") {
        if (gate(&ScenarioData::Elevator1)) {
            if (auto* e = door.getComponent<ElevatorAnimationHandler>()) e->startElevatorAnimationHandler(2);
            game->setTransition(door);
            playSound(&SoundManager::playElevatorSound);
        } else {
            lockedMessage("Diálogo de aviso do elevador ou porta P3");
        }
    } else if (name == "SecretDoor") {
        // While its gate is shut this door gives neither message nor sound, unlike the other gated
        // doors.
        if (gate(&ScenarioData::PuzzleDoor)) openDoor(door);
    } else if (name == "TutorialDoor") {
        if (gate(&ScenarioData::tutorialDoor))
            openDoor(door);
        else
            lockedMessage("Diálogo de aviso da porta fechada");
    } else if (name == "M4") {
        if (gate(&ScenarioData::DoorToPhase03))
            openDoor(door);
        else
            lockedMessage("Diálogo de  porta trancada do Terminal Servidor");
    } else if (name == "ES-1") {
        if (gate(&ScenarioData::ArmoredDoorLevel1))
            openDoor(door);
        else
            lockedMessage("Diálogo de porta trancada da sala do blueprint");
    } else if (name == "S1") {
        // The server corridor's door reads the hack level, and makes no sound either way.
        if (game->hackLVL == HackLevel::Level_2) {
            if (auto* d = door.getComponent<DoorAnimationHandler>()) d->startDoorAnimationHandler(2);
            game->setTransition(door);
        } else if (!player->playerIsInDialogue) {
            playDialogue("Diálogo de porta trancada do blueprint");
        }
    } else {
        // A name not listed above has no gate and opens at once, so a new locked door needs a
        // branch of its own.
        openDoor(door);
    }
}

void PlayerContactHandler::dialogueTriggerByName(const engine::GameObject& trigger) {
    PlayerController& p = *player;
    // Raised even if no warning follows. While it is up, PlayerController leaves
    // playerIsInDialogue alone, which the warning below depends on.
    p.playerisInDialogueTrigger = true;
    const std::string& name = trigger.name();
    const ScenarioData* gates = game->scenarioData.get();
    struct Warning {
        const char* trigger;
        bool ScenarioData::*openedBy;
        const char* dialogue;
    };
    static constexpr Warning kWarnings[] = {
        {"AtivarDialogoPortaBlindada", &ScenarioData::ArmoredDoorLevel1, "Diálogo de aviso da porta blindada"},
        {"AtivarDialogoPortaBlindada2", &ScenarioData::ArmoredDoorLevel2, "Diálogo de aviso da porta blindada 2"},
        {"AtivarDialogoPortaBlindada3", &ScenarioData::ArmoredDoorLevel3, "Diálogo de aviso da porta blindada 3"},
    };
    // Names must match in full, so the zone ending in 2 does not hit the first row. With
    // ArmoredDoorLevel1 set, the first zone matches its row but is skipped and stays silent;
    // without scenario data the doors count as shut and the warning plays.
    for (const Warning& w : kWarnings) {
        if (name != w.trigger || (gates && gates->*w.openedBy)) continue;
        // Keeps onTriggerStay from coming back here for as long as the player stands in the zone.
        p.playerIsInDialogue = true;
        playDialogue(w.dialogue);
    }
}

void PlayerContactHandler::blueprintByName(const engine::GameObject& blueprint) {
    PlayerController& p = *player;
    engine().log().info("Entrou no BluePrint");
    // The tapped object is not reset here as a terminal's selection is. After the 1.5 s pause, the
    // collision flag alone keeps the blueprint from being read again in the same visit.
    p.isInteractingWithObject = true;
    p.isInCollisionWithInteractingObject = true;
    const std::string& name = blueprint.name();
    if (name == "B-I Nível 1") {
        playDialogue("Diálogo do blueprint do inimigo");
        setHackLevel(int(HackLevel::Level_1));
    } else if (name == "B-I Nível 2") {
        // Level_2 is granted by endMinigame1, not by touching the blueprint. Once the minigame is
        // completed, reading it again just plays the animation.
        if (!game->minigame1WasCompleted) game->startMinigame(1);
    } else if (name == "B-S Nível 1") {
        if (!game->minigame2WasCompleted) game->startMinigame(2);
    } else if (name == "B-S Nível 2") {
        // This one raises the level straight away, while Level_1 comes from solving minigame 2.
        setSecurityLevel(int(SecurityLevel::Level_2));
    }
    fourTriggerResets();
    setTrigger("Interacting");
    startRoutine(DelayActionObjectInteration(1.5f));
}

// --- the minigames' rewards ---

void PlayerContactHandler::minigameHandler() {
    if (!game || !player) return;
    PlayerController& p = *player;
    // Works as a two-step latch. Frames with a minigame running raise isPlayerInMinigame; the
    // first frame without one finds the flag still up and gives the reward, which lowers it. The
    // reward is thus given once per run.
    if (game->isMinigameRunning()) {
        p.isPlayerInMinigame = true;
        // Presses on the panel are no places to walk to, when it closes either.
        game->resetPlayerPosition();
        return;
    }
    if (!p.isPlayerInMinigame) return;
    MinigameManagement* m = game->minigame.get();
    if (!m) return;
    // The panel still active tells which minigame has ended, so it has to stay active until this
    // point. With neither active, no reward is given.
    if (m->minigame1 && m->minigame1->activeSelf())
        endMinigame1();
    else if (m->minigame2 && m->minigame2->activeSelf())
        endMinigame2();
}

void PlayerContactHandler::endMinigame1() {
    // Needs game, its minigame, the panel and the player, and tests none of them: both callers do
    // so first.
    MinigameManagement& m = *game->minigame;
    m.minigame1->setActive(false);
    // The instructions go with their panel.
    m.hideMinigameTutorial();
    playDialogue("Diálogo do blueprint do inimigo 2");
    setHackLevel(int(HackLevel::Level_2));
    // Stops blueprintByName from starting this minigame again.
    game->minigame1WasCompleted = true;
    player->isPlayerInMinigame = false;
}

void PlayerContactHandler::endMinigame2() {
    MinigameManagement& m = *game->minigame;
    m.minigame2->setActive(false);
    m.hideMinigameTutorial();
    playDialogue("Diálogo do blueprint da porta blindada");
    setSecurityLevel(int(SecurityLevel::Level_1));
    // The door is unlocked on top of the level. Without a scene controller the level and the
    // completed flag are still set.
    if (SceneManagementController* s = game->SceneManagement.get()) s->unlockArmoredDoor("ArmoredDoor1");
    game->minigame2WasCompleted = true;
    player->isPlayerInMinigame = false;
    if (!player->coroutineMinigameisRunning)
        engine().log().info("CONSEGUIU DESBLOQUEAR O BLUEPRINT 2 DO INIMIGO... PARABÉNS");
}

// --- routines ---

engine::Routine PlayerContactHandler::DelayActionObjectInteration(float v) {
    co_await engine::seconds(v);
    // Tested after the wait and not before it, as the player may be gone by then.
    if (player) player->isInteractingWithObject = false;
}

engine::Routine PlayerContactHandler::delayExitingDialogueTrigger() {
    co_await engine::seconds(0.2f);
    if (!player) co_return;
    player->playerIsInDialogue = false;
    player->playerisInDialogueTrigger = false;
}

engine::Routine PlayerContactHandler::delayExitingMinigame1() {
    engine().log().info("CONSEGUIU DESBLOQUEAR PORTA E DIALOGO... PARABÉNS");
    if (player) player->coroutineMinigameisRunning = true;
    co_await engine::seconds(1.5f);
    // The wait may outlast any of these objects, and endMinigame1 follows them unchecked.
    if (game && game->minigame && game->minigame->minigame1 && player) endMinigame1();
}

engine::Routine PlayerContactHandler::delayExitingMinigame2() {
    engine().log().info("CONSEGUIU DESBLOQUEAR PORTA E DIALOGO... PARABÉNS");
    if (player) player->coroutineMinigameisRunning = true;
    co_await engine::seconds(1.5f);
    if (game && game->minigame && game->minigame->minigame2 && player) endMinigame2();
}

void PlayerContactHandler::setInteractingMode() {
    // A call made while the state is already INTERACTING is dropped, so it starts no second timer.
    if (!player || player->playerState == PlayerController::PlayerState::INTERACTING) return;
    player->canMove = false;
    player->playerState = PlayerController::PlayerState::INTERACTING;
    startRoutine(delayInteracting(3));
}

engine::Routine PlayerContactHandler::delayInteracting(float v) {
    co_await engine::seconds(v);
    // Only the permission to move comes back here. The state is replaced by movePlayer, in the
    // next step in which the player may move.
    if (player) player->canMove = true;
}

}  // namespace game
