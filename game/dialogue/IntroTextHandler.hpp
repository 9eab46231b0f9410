#pragma once
// The new game's prologue: the planet's narration, a fade to the city and its narration, then
// the room. Each sentence is typed like a dialogue's; a tap anywhere on the narration goes on.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "game/dialogue/SentenceTyper.hpp"

namespace engine {
class Text;
}

namespace game {

class Game;
class DialogueTrigger;
struct Dialogue;

class IntroTextHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::GameObject> planetScene;
    engine::Ref<engine::GameObject> cityScene;
    bool dialogueIsExecuting = false;
    bool PlanetSceneCompleted = false;
    engine::Ref<engine::Text> dialogueText;
    std::string nameOfDialogueInExecution;
    /// "Diálogo de cena de planeta" and "Diálogo de cena de cidade".
    std::vector<engine::Ref<DialogueTrigger>> List_Of_Dialogues;

    void awake() override;
    void start() override;
    void onPointerClick() override;

    void playDialogueOnScene(const std::string& name);
    void StartDialogue(const Dialogue& dialogue);
    void DisplayNextSentence();
    /// From the planet to the city: fade, swap the pictures, clear, the city's narration.
    engine::Routine IntroHandler();

    static void describe(engine::TypeBuilder<IntroTextHandler>& type);

private:
    engine::Routine TypeSentence(std::string sentence);
    void EndDialogue();
    std::deque<std::string> sentences_;
    SentenceTyper typer_;
};

}  // namespace game
