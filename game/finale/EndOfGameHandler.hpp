#pragma once
// The end of the run, on the scene object "EndOfGame" with its trigger: once the player touches
// it, the controls close, the closing dialogues advance on a timeline, the world glitches away
// with the boss, the credits come up and the game goes back to the menu.
#include "engine/core/Component.hpp"

namespace game {

class Game;
class ForeverRunManager;
class BossController;

class EndOfGameHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<ForeverRunManager> foreverRun;
    engine::Ref<engine::GameObject> boss;
    engine::Ref<BossController> bossController;
    engine::Ref<engine::GameObject> continueButton;
    engine::Ref<engine::GameObject> credits;
    /// The base step of the ending's timeline, in seconds.
    float timeDialogue = 3;
    bool startEnding = false;
    bool endOfGameStarted = false;
    bool firstPartCompleted = false;
    bool secondPartStarted = false;
    bool startBossFading = false;
    /// Set when "Diálogo de fim de fase 3" ends; the ending keeps its own time.
    bool dialogueIsFinished = false;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    /// One step of the ending: its first call starts part one, the first call after part one is
    /// complete starts part two.
    void startEndGame();
    void backToMenu();

    static void describe(engine::TypeBuilder<EndOfGameHandler>& type);

private:
    void startPartOne();
    void startPartTwo();
    /// The next sentence of whatever dialogue is on screen.
    void nextSentence();
    engine::Routine VizavSteps(float step, float lead);
    engine::Routine DivuSteps(float step, float lead);
    engine::Routine bossFade(float time);
};

}  // namespace game
