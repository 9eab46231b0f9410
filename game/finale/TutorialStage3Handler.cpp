/*
 * Stages the boss's entrance by polling the hub for a running dialogue. start() hides the boss;
 * the first update() that finds no dialogue starts a routine that shows it, lends it the camera,
 * gives the camera back and plays the escape dialogue. The routine ends by setting
 * firstPartFinished, which changes how update() works out TutorialDialogueIsRunning, the flag
 * others read to know whether to wait.
 */
#include "game/finale/TutorialStage3Handler.hpp"

#include "engine/camera/FollowCamera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/camera/ConfinerController.hpp"
#include "game/camera/FollowCameraHandler.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(TutorialStage3Handler)

namespace {
constexpr const char* kEscapeDialogue = "Diálogo de Fuga";
}

void TutorialStage3Handler::describe(engine::TypeBuilder<TutorialStage3Handler>& type) {
    using T = TutorialStage3Handler;
    type.field("boss", &T::boss)
        .field("TutorialDialogueIsRunning", &T::TutorialDialogueIsRunning)
        .field("firstPartFinished", &T::firstPartFinished)
        .field("tutorialFinished", &T::tutorialFinished)
        .field("coroutineWasFinished", &T::coroutineWasFinished)
        .readable("isTutorialDialogueStage3Running", &T::isTutorialDialogueStage3Running)
        .operation("changeTargetCameraToPlayer", &T::changeTargetCameraToPlayer);
}

void TutorialStage3Handler::awake() {
    if (!game) game = Game::find(engine());
}

void TutorialStage3Handler::start() {
    if (engine::GameObject* cam = engine().find(ConfinerController::kFollowCameraObject))
        vcam = cam->getComponent<engine::FollowCamera>();
    if (!vcam)
        engine().log().warning("TutorialStage3Handler on \"" + gameObject().path() + "\": no follow camera \"" +
                               ConfinerController::kFollowCameraObject + "\"");
    if (!boss) engine().log().error("TutorialStage3Handler on \"" + gameObject().path() + "\": no boss");
    // The boss stays out of sight until the introduction brings it in.
    if (engine::GameObject* b = boss.get()) b->setActive(false);
}

void TutorialStage3Handler::update() {
    bool dialogue = game && game->isDialogueExecuting();
    // Until the introduction's end the flag only ever rises: a short "Diálogo de Fuga" still holds
    // the run until the routine has finished.
    if (!firstPartFinished) {
        if (dialogue) TutorialDialogueIsRunning = true;
    } else {
        // From here the flag follows the dialogue both ways. The escape dialogue begins 3.5 s into
        // the routine and this branch takes over at 5 s, so a dialogue of 1 s holds the run until
        // 5 s and one of 4 s until 7.5 s, unless tutorialFinished is set sooner.
        TutorialDialogueIsRunning = dialogue && !tutorialFinished;
    }
    if (!dialogue && !coroutineWasFinished && !firstPartFinished) {
        // Set before the routine starts, because the frames without dialogue during its first
        // waits would otherwise each start another one.
        coroutineWasFinished = true;
        startRoutine(delayStartSecondDialogue());
    }
}

// Null while there is no hub or no player.
engine::GameObject* TutorialStage3Handler::playerObject() const {
    PlayerController* p = game ? game->player.get() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

engine::Routine TutorialStage3Handler::delayStartSecondDialogue() {
    if (engine::GameObject* b = boss.get()) b->setActive(true);
    if (game) {
        if (FollowCameraHandler* f = game->followCameraHandler.get()) f->temporaryFollowCameraSpeed(20);
        game->changeGameobjectFollowCamera(boss.get());
    }
    // The hub and its members are looked up again after each wait instead of being held as
    // pointers across it.
    co_await engine::seconds(3);
    if (game) game->changeGameobjectFollowCamera(playerObject());
    co_await engine::seconds(0.5f);
    if (game)
        if (DialogueManager* d = game->dialogueManager.get()) d->playDialogueOnScene(kEscapeDialogue);
    co_await engine::seconds(1.5f);
    firstPartFinished = true;
    // Sets the target on the camera itself, whatever the hub's earlier switch left there.
    changeTargetCameraToPlayer();
}

void TutorialStage3Handler::changeTargetCameraToPlayer() {
    if (engine::FollowCamera* cam = vcam.get()) cam->setFollow(playerObject());
}

}  // namespace game
