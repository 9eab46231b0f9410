#pragma once
// The dialogue box of a scene: finds a named conversation among the scene's triggers, shows the
// box, types each sentence under its speaker's name and portrait, and when the last one has been
// passed closes the box and carries out what the end of a dialogue means in this scene (the
// room's next mission, the finale's flags).
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "game/dialogue/SentenceTyper.hpp"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace game {

class Game;
class DialogueTrigger;
struct Dialogue;

class DialogueManager : public engine::Component {
public:
    engine::Ref<Game> game;
    /// The finale's tutorial object ("Tutorial"), whose TutorialStage3Handler the finale's
    /// dialogues drive; found when "Matrix Fase 3" starts.
    engine::Ref<engine::GameObject> tutorial;
    engine::Ref<engine::GameObject> dialogueCanvasBG;
    engine::Ref<engine::GameObject> dialogueBox;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> dialogueText;
    engine::Ref<engine::GameObject> VizavImage;
    engine::Ref<engine::GameObject> VovodevoruImage;
    engine::Ref<engine::GameObject> DivuImage;
    /// The box's own animation; the dialogue code does not drive it.
    engine::Ref<engine::Animator> animator;
    /// The dialogue last asked for (even when nothing started); empty once one ends.
    std::string nameOfDialogueInExecution;
    bool dialogueIsExecuting = false;
    /// The scene's triggers, searched in this order.
    std::vector<engine::Ref<DialogueTrigger>> List_Of_Dialogues;

    void awake() override;
    void start() override;

    /// Starts the named dialogue if a playable trigger of that name is in the list.
    void playDialogueOnScene(const std::string& name);
    /// Waits `time` seconds of game time, then plays; the caller starts it on its own component.
    engine::Routine playDialogueOnSceneWithDelay(std::string name, float time);
    void StartDialogue(const Dialogue& dialogue);
    /// The next sentence at once (a sentence being typed is cut short), or the end.
    void DisplayNextSentence();
    bool dialogueIsRunning() const { return dialogueIsExecuting; }
    /// Waits 0.2 s, then marks every trigger of that name as played.
    engine::Routine updateInitialDialogueInfo(std::string dialogueName);
    /// Every trigger of the list may play again (door warnings after leaving the door).
    void authorizeDialogues();

    // --- the box's tap control ---
    /// True once the sentence on screen has been typed to its end.
    bool isSentenceComplete() const { return typer_.isComplete(); }
    /// Shows the rest of the sentence being typed at once.
    void completeSentence();
    /// A tap on the box: finishes the sentence being typed, or goes on to the next one.
    void onDialogueBoxTapped();

    static void describe(engine::TypeBuilder<DialogueManager>& type);

private:
    engine::Routine TypeSentence(std::string sentence, std::string name);
    void EndDialogue();
    void endInFinale();
    void endInRoom();
    void playOpeningOnce(bool alreadyPlayed, const char* dialogueName, const char* flagName);
    /// Shows the speaker's portrait (and, with `only`, hides the other two). Others: unchanged.
    void showPortraitOf(const std::string& speaker, bool only);

    std::deque<std::string> names_;
    std::deque<std::string> sentences_;
    SentenceTyper typer_;
    engine::RoutineHandle typing_;
};

}  // namespace game
