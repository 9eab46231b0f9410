/*
 * Runs a conversation from its name to the closing of the box. playDialogueOnScene picks a trigger
 * and opens the box, StartDialogue copies the lines into two queues, and each DisplayNextSentence
 * takes a name and a sentence from them and starts the typing, until an empty queue leads to
 * EndDialogue. The end steps depend on the active scene and, in the finale, on
 * nameOfDialogueInExecution. Typing is a routine on this component, and it must be stopped before
 * another sentence starts.
 */
#include "game/dialogue/DialogueManager.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Game.hpp"
#include "game/core/NamedAccess.hpp"
#include "game/dialogue/DialogueTrigger.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(DialogueManager)

namespace {
constexpr const char* kOpeningMainCorridor = "Diálogo do inicio do game";
constexpr const char* kOpeningServerCorridor = "Diálogo do inicio da parte 2";
constexpr const char* kOpeningFinale = "Diálogo de inicio da fase 3";
constexpr const char* kEndOfFinale = "Diálogo de fim de fase 3";
constexpr const char* kEscape = "Diálogo de Fuga";
// Vizav's voice in the room: it stops with the dialogue it speaks.
constexpr const char* kVizavVoiceClip = "Dask Game - Fase 1 - Iords Voz";
}  // namespace

void DialogueManager::describe(engine::TypeBuilder<DialogueManager>& type) {
    using D = DialogueManager;
    type.field("tutorial", &D::tutorial)
        .field("dialogueCanvasBG", &D::dialogueCanvasBG)
        .field("dialogueBox", &D::dialogueBox)
        .field("nameText", &D::nameText)
        .field("dialogueText", &D::dialogueText)
        .field("VizavImage", &D::VizavImage)
        .field("VovodevoruImage", &D::VovodevoruImage)
        .field("DivuImage", &D::DivuImage)
        .field("animator", &D::animator)
        .field("nameOfDialogueInExecution", &D::nameOfDialogueInExecution)
        .field("dialogueIsExecuting", &D::dialogueIsExecuting)
        .field("List_Of_Dialogues", &D::List_Of_Dialogues)
        .readable("isSentenceComplete", &D::isSentenceComplete)
        .operation("playDialogueOnScene", &D::playDialogueOnScene)
        .operation("DisplayNextSentence", &D::DisplayNextSentence)
        .operation("authorizeDialogues", &D::authorizeDialogues)
        .operation("completeSentence", &D::completeSentence)
        .operation("onDialogueBoxTapped", &D::onDialogueBoxTapped);
}

void DialogueManager::awake() {
    if (!game) game = Game::find(engine());
    // The manager that wakes last replaces the one the hub held, so a box without a manager of its
    // own reaches this one.
    if (Game* g = game.get()) g->dialogueManager = this;
}

void DialogueManager::start() {
    names_.clear();
    sentences_.clear();
    const std::string& scene = engine().activeSceneName();
    if (scene == scenes::kMainCorridor) {
        playOpeningOnce(game && game->InitialdialogueWasExecuted, kOpeningMainCorridor, "InitialDialogueWasExecuted");
    } else if (scene == scenes::kServerCorridor) {
        playOpeningOnce(game && game->InitialPhase02dialogueWasExecuted, kOpeningServerCorridor,
                        "InitialPhase02dialogueWasExecuted");
    } else if (scene == scenes::kFinale) {
        // Unlike the two openings above, this one is not guarded by a hub flag, so it is asked for
        // each time the scene starts. The tutorial handler is told before the dialogue begins.
        tutorial = engine().find("Tutorial");
        named::set(named::component(tutorial.get(), "TutorialStage3Handler"), "TutorialDialogueIsRunning", true);
        playDialogueOnScene(kOpeningFinale);
    }
}

void DialogueManager::playOpeningOnce(bool alreadyPlayed, const char* dialogueName, const char* flagName) {
    // With no hub, start() passes alreadyPlayed as false, so the second test is what stops an
    // opening that could not be recorded as seen.
    if (alreadyPlayed || !game) return;
    // The flag is set before the dialogue shows, so leaving at once still counts as seen. Both
    // routines wait 0.2 s and the play resumes first: when it finds its trigger, the dialogue's
    // first sentence stops the marking; the marking only matters when nothing could play.
    startRoutine(playDialogueOnSceneWithDelay(dialogueName, 0.2f));
    game->updateDialogueRepeatedInfo(flagName);
    startRoutine(updateInitialDialogueInfo(dialogueName));
}

void DialogueManager::playDialogueOnScene(const std::string& name) {
    nameOfDialogueInExecution = name;
    DialogueTrigger* found = nullptr;
    for (auto& ref : List_Of_Dialogues) {
        DialogueTrigger* t = ref.get();
        // The first playable match wins. A trigger of the same name that has already played is
        // passed over, so two triggers sharing a name can serve one after the other.
        if (t && t->dialogueName() == name && t->isPlayable()) {
            found = t;
            break;
        }
    }
    if (!found) return;
    found->canPlay = false;
    dialogueIsExecuting = true;
    // Outside the room the player is stopped for the talk. EndDialogue gives movement back, except
    // in the finale; the room has its own release in endInRoom.
    if (engine().activeSceneName() != scenes::kRoom && game) {
        game->setPlayerMovement(false);
        game->resetPlayerPosition();
    }
    if (dialogueCanvasBG) dialogueCanvasBG->setActive(true);
    if (dialogueBox) dialogueBox->setActive(true);
    found->playedBefore = true;
    StartDialogue(found->dialogue);
}

engine::Routine DialogueManager::playDialogueOnSceneWithDelay(std::string name, float time) {
    // The routine may run on another component and outlast this manager, so the Ref is taken
    // before the wait and checked after it. The name is a copy because a reference could dangle
    // across the wait.
    engine::Ref<DialogueManager> self(this);
    co_await engine::seconds(time);
    if (DialogueManager* m = self.get()) m->playDialogueOnScene(name);
}

void DialogueManager::StartDialogue(const Dialogue& dialogue) {
    // Copied, because the queues are used up as sentences are shown while the trigger keeps its
    // dialogue whole for a repeat.
    names_.assign(dialogue.names.begin(), dialogue.names.end());
    sentences_.assign(dialogue.sentences.begin(), dialogue.sentences.end());
    if (!names_.empty()) showPortraitOf(names_.front(), false);
    // With no sentences this goes straight to EndDialogue, so an empty dialogue still carries out
    // the scene's end steps.
    DisplayNextSentence();
}

void DialogueManager::DisplayNextSentence() {
    if (sentences_.empty()) {
        EndDialogue();
        return;
    }
    // A dialogue with fewer speakers than sentences shows the rest under no name.
    std::string name;
    if (!names_.empty()) {
        name = std::move(names_.front());
        names_.pop_front();
    }
    std::string sentence = std::move(sentences_.front());
    sentences_.pop_front();
    // An empty or unknown name leaves the portraits alone: with 2 names and 3 sentences, the third
    // is typed under a blank name beside the portrait the second left.
    showPortraitOf(name, true);
    // The old typing must end before the new one starts, since both use typer_. This stops the
    // component's other routines as well, so nothing started on the manager can be counted on to
    // last past a change of sentence.
    stopAllRoutines();
    typing_ = startRoutine(TypeSentence(std::move(sentence), std::move(name)));
}

// Both strings are taken by value because the routine runs on after DisplayNextSentence has
// returned.
engine::Routine DialogueManager::TypeSentence(std::string sentence, std::string name) {
    if (engine::Text* t = nameText.get()) t->setText(name);
    co_await typer_.type(engine().time(), dialogueText, std::move(sentence));
}

void DialogueManager::completeSentence() {
    if (typer_.isComplete()) return;
    // Stopped before the text is completed, so the routine cannot go on typing over the full
    // sentence.
    stopRoutine(typing_);
    typer_.complete();
}

void DialogueManager::onDialogueBoxTapped() {
    // Without this test, a tap after the end could find the queue empty and run EndDialogue again,
    // which in the room would move the missions on a second time.
    if (!dialogueIsExecuting) return;
    if (!typer_.isComplete()) completeSentence();
    else DisplayNextSentence();
}

void DialogueManager::showPortraitOf(const std::string& speaker, bool only) {
    engine::GameObject* portrait = speaker == "Vizav"        ? VizavImage.get()
                                   : speaker == "Vovodevoru" ? VovodevoruImage.get()
                                   : speaker == "Divu"       ? DivuImage.get()
                                                             : nullptr;
    if (!portrait) return;
    if (only)
        for (engine::GameObject* p : {VizavImage.get(), VovodevoruImage.get(), DivuImage.get()})
            if (p && p != portrait) p->setActive(false);
    portrait->setActive(true);
}

void DialogueManager::EndDialogue() {
    for (auto& ref : List_Of_Dialogues)
        if (DialogueTrigger* t = ref.get(); t && t->canRepeat) t->playedBefore = false;
    const std::string& scene = engine().activeSceneName();
    // Must run while nameOfDialogueInExecution still holds the name that endInFinale compares; it
    // is cleared only at the end of this method.
    if (scene == scenes::kFinale) endInFinale();
    for (engine::GameObject* o : {VovodevoruImage.get(), VizavImage.get(), DivuImage.get(), dialogueBox.get(),
                                  dialogueCanvasBG.get()})
        if (o) o->setActive(false);
    dialogueIsExecuting = false;
    // A sentence cut off by the end would go on typing into the hidden box.
    stopRoutine(typing_);
    typer_.clear();
    if (scene == scenes::kRoom) endInRoom();
    else if (scene != scenes::kFinale && game) game->setPlayerMovement(true);
    nameOfDialogueInExecution.clear();
}

// Only the closing and the escape dialogue signal anything here; other names have no effect. A
// missing player gives a null object, which the named calls pass over quietly.
void DialogueManager::endInFinale() {
    if (nameOfDialogueInExecution == kEndOfFinale) {
        named::set(named::component(engine(), "EndOfGame", "EndOfGameHandler"), "dialogueIsFinished", true);
        PlayerController* player = game ? game->player.get() : nullptr;
        engine::GameObject* playerObject = player ? &player->gameObject() : nullptr;
        named::call(named::component(playerObject, "PlayerMaterialHandler"), "setTeleportMode", 0);
        named::call(named::component(playerObject, "ForeverRunController"), "StopVolumeAfterTeleport");
    } else if (nameOfDialogueInExecution == kEscape) {
        named::set(named::component(tutorial.get(), "TutorialStage3Handler"), "tutorialFinished", true);
    }
}

void DialogueManager::endInRoom() {
    if (game) game->setPlayerMovementInPlayerRealWorld(true);
    engine::Component* stage = named::component(engine(), "StageManager", "StageManager");
    if (engine::GameObject* audioObject = engine().find("AudioManager"))
        if (auto* source = audioObject->getComponent<engine::AudioSource>(); source && source->clip() == kVizavVoiceClip) {
            source->stop();
            source->setLoop(false);
        }
    // Every dialogue that ends in the room moves its missions on by one.
    if (auto mission = named::get(stage, "missionId"); mission && std::holds_alternative<int>(*mission)) {
        named::set(stage, "missionId", std::get<int>(*mission) + 1);
        named::call(stage, "StageConfig");
    }
    if (game) {
        game->resetScenarioObject();
        game->resetRealWorldPlayerPosition();
    }
}

engine::Routine DialogueManager::updateInitialDialogueInfo(std::string dialogueName) {
    co_await engine::seconds(0.2f);
    for (auto& ref : List_Of_Dialogues)
        if (DialogueTrigger* t = ref.get(); t && t->dialogueName() == dialogueName) t->playedBefore = true;
}

void DialogueManager::authorizeDialogues() {
    for (auto& ref : List_Of_Dialogues)
        if (DialogueTrigger* t = ref.get()) t->canPlay = true;
}

}  // namespace game
