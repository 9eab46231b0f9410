/*
 * Runs the game's ending as a timed sequence in two parts. The player entering the trigger sets
 * startEnding, and update then calls startEndGame each frame while the player lives. Part one
 * halts the player and plays the first dialogue; when its routine sets firstPartCompleted, part
 * two starts the glitch, the boss's dissolve and the second dialogue. The last routine shows the
 * credits and then asks for the menu. The flags make each part start once despite the repeated
 * calls.
 */
#include "game/finale/EndOfGameHandler.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/Game.hpp"
#include "game/core/NamedAccess.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/finale/BossController.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/finale/ForeverRunGlitchMaterialHandler.hpp"
#include "game/finale/ForeverRunManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(EndOfGameHandler)

namespace {
constexpr const char* kVizavDialogue = "Diálogo de fim de fase 3";
constexpr const char* kDivuDialogue = "Diálogo de Divu";
}  // namespace

void EndOfGameHandler::describe(engine::TypeBuilder<EndOfGameHandler>& type) {
    using E = EndOfGameHandler;
    type.field("boss", &E::boss)
        .field("continueButton", &E::continueButton)
        .field("credits", &E::credits)
        .field("timeDialogue", &E::timeDialogue)
        .field("startEnding", &E::startEnding)
        .field("endOfGameStarted", &E::endOfGameStarted)
        .field("firstPartCompleted", &E::firstPartCompleted)
        .field("secondPartStarted", &E::secondPartStarted)
        .field("startBossFading", &E::startBossFading)
        .field("dialogueIsFinished", &E::dialogueIsFinished)
        .operation("startEndGame", &E::startEndGame)
        .operation("backToMenu", &E::backToMenu);
}

void EndOfGameHandler::awake() {
    if (!game) game = Game::find(engine());
}

void EndOfGameHandler::start() {
    if (engine::GameObject* m = engine().find("ForeverRunManager")) foreverRun = m->getComponent<ForeverRunManager>();
    if (engine::GameObject* b = boss.get()) bossController = b->getComponent<BossController>();
    // A missing piece is reported here and does not stop the ending: later uses test for null and
    // skip their step.
    const std::string where = "EndOfGameHandler on \"" + gameObject().path() + "\": ";
    if (!foreverRun) engine().log().error(where + "no ForeverRunManager on \"ForeverRunManager\"");
    if (!bossController) engine().log().error(where + "the boss has no BossController");
    if (!credits) engine().log().error(where + "no credits panel");
}

void EndOfGameHandler::onTriggerEnter(engine::Collider& other) {
    // Records the touch and leaves the start to update, so the ending does not depend on the
    // player staying inside the trigger.
    if (other.gameObject().compareTag("Player")) startEnding = true;
}

void EndOfGameHandler::update() {
    // A dead player holds the sequence back: neither part can start until isPlayerDead turns
    // false, though routines already started are not stopped by this test.
    if (startEnding && game && !game->isPlayerDead()) startEndGame();
    BossController* b = bossController.get();
    // The dissolve moves one step per call, so it is repeated each frame until the boss reports it
    // finished.
    if (startBossFading && b && !b->fadeFinished) b->startEndOfGameFade();
}

void EndOfGameHandler::startEndGame() {
    if (!endOfGameStarted) startPartOne();
    // Part one sets endOfGameStarted at once but firstPartCompleted only at the end of its
    // routine, so calls in between stop here.
    if (!firstPartCompleted || secondPartStarted) return;
    startPartTwo();
}

void EndOfGameHandler::startPartOne() {
    named::set(named::component(engine(), "MusicManager", "MusicManager"), "escapeToCredits", true);
    PlayerController* player = game ? game->player.get() : nullptr;
    // Both steps are needed to halt the player: the run controller gives up control, and the
    // kinematic body no longer answers to forces.
    if (player)
        if (auto* run = player->getComponent<ForeverRunController>()) run->stopControllingPlayer = true;
    endOfGameStarted = true;
    if (player)
        if (auto* body = player->getComponent<engine::Rigidbody2D>()) body->setKinematic(true);
    // The dialogue and the routine that advances it run on separate clocks that must fit together.
    // With timeDialogue at 4 the dialogue is asked for with a delay of 2, and its sentences are
    // advanced at 8 s and 12 s.
    if (DialogueManager* d = game ? game->dialogueManager.get() : nullptr)
        startRoutine(d->playDialogueOnSceneWithDelay(kVizavDialogue, timeDialogue * 0.5f));
    startRoutine(VizavSteps(timeDialogue, 4));
    // Sentences move on by the timed routine during the ending, so the button is hidden.
    if (engine::GameObject* button = continueButton.get(); button && button->activeSelf()) button->setActive(false);
}

void EndOfGameHandler::startPartTwo() {
    secondPartStarted = true;
    ForeverRunManager* manager = foreverRun.get();
    if (manager) {
        if (ForeverRunGlitchMaterialHandler* glitch = manager->glitchHandler()) glitch->setloop(true);
        startRoutine(manager->GlitchEndOfGame(4));
    }
    // Uses the same 4 that is passed to the glitch routine; change them together to keep the two
    // effects in step.
    startRoutine(bossFade(4));
    if (DialogueManager* d = game ? game->dialogueManager.get() : nullptr)
        startRoutine(d->playDialogueOnSceneWithDelay(kDivuDialogue, timeDialogue * 2));
    // With timeDialogue at 4 the dialogue gets a delay of 8, and the step here is 5. Sentences
    // advance at 17, 25, 30 and 35 s, counted from the start of part two; the second gap is 3 s
    // longer.
    startRoutine(DivuSteps(timeDialogue + 1, 12));
}

void EndOfGameHandler::nextSentence() {
    if (DialogueManager* d = game ? game->dialogueManager.get() : nullptr) d->DisplayNextSentence();
}

engine::Routine EndOfGameHandler::VizavSteps(float step, float lead) {
    co_await engine::seconds(lead);
    co_await engine::seconds(step);
    nextSentence();
    co_await engine::seconds(step);
    nextSentence();
    // Opens the way to part two, which the next update with a living player starts.
    firstPartCompleted = true;
}

engine::Routine EndOfGameHandler::DivuSteps(float step, float lead) {
    co_await engine::seconds(lead);
    engine().log().info("Passou pelo Beginning");
    co_await engine::seconds(step);
    nextSentence();
    co_await engine::seconds(step + 3);
    nextSentence();
    co_await engine::seconds(step);
    nextSentence();
    co_await engine::seconds(step);
    nextSentence();
    // Shown right after the last advance and left up for 70 s before the menu is asked for.
    if (engine::GameObject* c = credits.get()) c->setActive(true);
    co_await engine::seconds(70);
    backToMenu();
}

engine::Routine EndOfGameHandler::bossFade(float time) {
    co_await engine::seconds(time);
    // update reads this flag and performs the dissolve; this routine only sets the moment.
    startBossFading = true;
    if (engine::GameObject* b = boss.get()) {
        // Switched off as the dissolve begins, so the fading boss can no longer touch the player.
        if (auto* collider = b->getComponent<engine::Collider>()) collider->setEnabled(false);
        if (auto* a = b->getComponent<engine::Animator>()) a->setBool("Death", true);
    }
}

void EndOfGameHandler::backToMenu() {
    SceneManagementController* scene = game ? game->SceneManagement.get() : nullptr;
    // The routine is started on this component. Without a scene controller the call does nothing
    // and the credits stay up.
    if (scene) startRoutine(scene->backToMenuAfterFinishGame(3));
}

}  // namespace game
