/*
 * Plays a narration as a queue of sentences: playDialogueOnScene picks a trigger, StartDialogue
 * fills the queue, and each DisplayNextSentence types one until a call on the empty queue ends it.
 * EndDialogue then uses the narration's name to choose what follows. The planet's leads through
 * IntroHandler to the city's, and the city's leads to the new game. All typing and waiting runs as
 * routines of this component, so stopAllRoutines cancels whichever is pending.
 */
#include "game/dialogue/IntroTextHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/Dialogue.hpp"
#include "game/dialogue/DialogueTrigger.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(IntroTextHandler)

namespace {
// These names both find the trigger and select the branch in EndDialogue, so they must match the
// triggers' dialogueName exactly, accents included.
constexpr const char* kPlanet = "Diálogo de cena de planeta";
constexpr const char* kCity = "Diálogo de cena de cidade";
}  // namespace

void IntroTextHandler::describe(engine::TypeBuilder<IntroTextHandler>& type) {
    using I = IntroTextHandler;
    type.field("planetScene", &I::planetScene)
        .field("cityScene", &I::cityScene)
        .field("dialogueIsExecuting", &I::dialogueIsExecuting)
        .field("PlanetSceneCompleted", &I::PlanetSceneCompleted)
        .field("dialogueText", &I::dialogueText)
        .field("nameOfDialogueInExecution", &I::nameOfDialogueInExecution)
        .field("List_Of_Dialogues", &I::List_Of_Dialogues)
        .operation("playDialogueOnScene", &I::playDialogueOnScene)
        .operation("DisplayNextSentence", &I::DisplayNextSentence);
}

void IntroTextHandler::awake() {
    if (!game) game = Game::find(engine());
}

void IntroTextHandler::start() {
    sentences_.clear();
    playDialogueOnScene(kPlanet);
}

// The test keeps taps during the fade away from DisplayNextSentence, whose empty queue would lead
// to stopAllRoutines and cancel IntroHandler. A tap during typing drops the rest of that sentence
// and goes on to the next.
void IntroTextHandler::onPointerClick() {
    if (dialogueIsExecuting) DisplayNextSentence();
}

void IntroTextHandler::playDialogueOnScene(const std::string& name) {
    nameOfDialogueInExecution = name;
    // The first playable trigger of that name wins. The flags are set before StartDialogue because
    // a dialogue without sentences reaches EndDialogue at once, and setting them afterwards would
    // leave dialogueIsExecuting true.
    for (auto& ref : List_Of_Dialogues) {
        DialogueTrigger* t = ref.get();
        if (!t || t->dialogueName() != name || !t->isPlayable()) continue;
        t->canPlay = false;
        dialogueIsExecuting = true;
        t->playedBefore = true;
        StartDialogue(t->dialogue);
        return;
    }
}

void IntroTextHandler::StartDialogue(const Dialogue& dialogue) {
    // The sentences are copied, so emptying the queue leaves the trigger's own list whole.
    sentences_.assign(dialogue.sentences.begin(), dialogue.sentences.end());
    DisplayNextSentence();
}

void IntroTextHandler::DisplayNextSentence() {
    // With three sentences, the first three calls show them and the fourth ends the narration.
    if (sentences_.empty()) {
        EndDialogue();
        return;
    }
    std::string sentence = std::move(sentences_.front());
    sentences_.pop_front();
    stopAllRoutines();
    startRoutine(TypeSentence(std::move(sentence)));
}

engine::Routine IntroTextHandler::TypeSentence(std::string sentence) {
    co_await typer_.type(engine().time(), dialogueText, std::move(sentence));
}

void IntroTextHandler::EndDialogue() {
    sentences_.clear();
    // This has to come before the follow-up routines are started below, or it would stop them too.
    stopAllRoutines();
    typer_.clear();
    if (engine::Text* t = dialogueText.get()) t->setText("");
    for (auto& ref : List_Of_Dialogues)
        if (DialogueTrigger* t = ref.get(); t && t->canRepeat) t->playedBefore = false;
    if (nameOfDialogueInExecution == kPlanet) {
        PlanetSceneCompleted = true;
        startRoutine(IntroHandler());
    } else if (nameOfDialogueInExecution == kCity) {
        if (SceneManagementController* flow = game ? game->SceneManagement.get() : nullptr)
            startRoutine(flow->GoToNewGame());
    }
    // IntroHandler waits before it plays the city's narration, so clearing the flag and name here
    // cannot wipe what it sets.
    dialogueIsExecuting = false;
    nameOfDialogueInExecution.clear();
}

engine::Routine IntroTextHandler::IntroHandler() {
    SceneManagementController* flow = game ? game->SceneManagement.get() : nullptr;
    if (flow) flow->fadeInSystem(true);
    co_await engine::seconds(2);
    // Looked up again because the reference may have changed during the two seconds.
    flow = game ? game->SceneManagement.get() : nullptr;
    if (planetScene) planetScene->setActive(false);
    if (cityScene) cityScene->setActive(true);
    if (flow) flow->fadeInSystem(false);
    playDialogueOnScene(kCity);
}

}  // namespace game
