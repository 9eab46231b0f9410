/*
 * Drives the puzzle as a small state machine that StartPuzzle advances each frame: reset the
 * attempt, load and play the stage's sequence, wait for the player's turn, then count taps.
 * Routines do the timed work and report back through playerTurn and pressingButton. Taps arrive
 * separately through verifyClick, which fills TemporaryList and raises indexOfList. Clearing
 * startedPuzzle is the common way to ask for a new attempt, used after a wrong tap, after a
 * finished stage and by the console on closing.
 */
#include "game/minigames/RythmPuzzleController.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/minigames/PuzzleItem.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(RythmPuzzleController)

namespace {
// How long a pad stays lit during the playback, and the dark gap after it.
constexpr float kPlaybackStep = 0.5f;
// A tap counts a moment after the press, once the interpreter has picked what it landed on.
constexpr float kRegistrationDelay = 0.2f;
constexpr float kFlashTime = 0.2f;
}  // namespace

void RythmPuzzleController::describe(engine::TypeBuilder<RythmPuzzleController>& type) {
    using R = RythmPuzzleController;
    type.field("ListOfPoints", &R::ListOfPoints)
        .field("ListToPlay", &R::ListToPlay)
        .field("indexOfList", &R::indexOfList)
        .field("startedPuzzle", &R::startedPuzzle)
        .field("finishedPuzzle", &R::finishedPuzzle)
        .field("canVerifyTemporaryList", &R::canVerifyTemporaryList)
        .field("playRoll", &R::playRoll)
        .field("playerTurn", &R::playerTurn)
        .field("pressingButton", &R::pressingButton)
        .field("stages", &R::stages)
        .field("onFinished", &R::onFinished)
        .operation("StartPuzzle", &R::StartPuzzle)
        .operation("verifyClick", &R::verifyClick)
        .operation("restartTemporaryList", &R::restartTemporaryList)
        .operation("initiateRoll", &R::initiateRoll)
        .operation("restartFlags", &R::restartFlags);
}

void RythmPuzzleController::awake() {
    if (!game) game = Game::find(engine());
}

void RythmPuzzleController::start() {
    const std::string where = "RythmPuzzleController on \"" + gameObject().path() + "\": ";
    // Too few pads or a missing pad keeps StartPuzzle from running at all. A missing light is only
    // logged, since showLight skips a pad without children.
    valid_ = true;
    if (ListOfPoints.size() < 4) {
        engine().log().error(where + "ListOfPoints holds " + std::to_string(ListOfPoints.size()) +
                             " pads; the sequences need four");
        valid_ = false;
    }
    for (std::size_t i = 0; i < ListOfPoints.size(); ++i) {
        engine::GameObject* pad = ListOfPoints[i].get();
        if (!pad) {
            engine().log().error(where + "pad " + std::to_string(i) + " of ListOfPoints is missing");
            valid_ = false;
        } else if (pad->childCount() == 0) {
            engine().log().error(where + "pad \"" + pad->path() + "\" has no light (a child object)");
        }
    }
    // Each stage writes its four pads over the entries the level gives.
    if (ListToPlay.size() != 4) {
        engine().log().error(where + "ListToPlay holds " + std::to_string(ListToPlay.size()) + " entries, not four");
        // updateCombination writes entries 0 to 3 without checking the size, so the list must hold
        // four before the first update.
        ListToPlay.resize(4);
    }
}

void RythmPuzzleController::update() {
    if (engine().input().pointerDown()) startRoutine(delayVerifyClick(kRegistrationDelay));
    StartPuzzle();
}

engine::Routine RythmPuzzleController::delayVerifyClick(float time) {
    // The turn and the selected object are read after the wait, not at the press, so a press
    // shortly before the player's turn begins can still count.
    co_await engine::seconds(time);
    verifyClick();
}

void RythmPuzzleController::restartFlags() {
    // The stage is not touched, so a failed attempt repeats the same stage. Clearing playRoll
    // makes StartPuzzle load and play the sequence in the same call.
    indexOfList = 0;
    canVerifyTemporaryList = playRoll = playerTurn = false;
    startedPuzzle = true;
    restartTemporaryList();
}

void RythmPuzzleController::StartPuzzle() {
    if (finishedPuzzle || !valid_) return;
    // Has to come before the count test below. A wrong fourth tap leaves indexOfList at 4 with
    // startedPuzzle false; resetting the count first keeps that attempt from passing the stage.
    if (!startedPuzzle) restartFlags();
    if (!playRoll) {
        // Set at once so that the following frames do not start a second playback over this one.
        initiateRoll(true);
        const auto& s = kSequences[std::size_t(stages)];
        // In Stage1 the indices 2, 0, 1, 3 make ListToPlay hold the third, first, second and
        // fourth pads.
        updateCombination(s[0], s[1], s[2], s[3]);
        startRoutine(playSequence());
    }
    if (!playerTurn) return;
    canVerifyTemporaryList = true;
    // indexOfList counts the taps taken: 0 to 3 means the attempt is still open, 4 means all were
    // entered.
    if (indexOfList <= 3) return;
    switch (stages) {
        case Phases::Stage1: stages = Phases::Stage2; break;
        case Phases::Stage2: stages = Phases::Stage3; break;
        case Phases::Stage3: stages = Phases::Stage4; break;
        case Phases::Stage4:
            // Set before the calls, so the check at the top keeps onFinished from being invoked
            // again on later frames.
            finishedPuzzle = true;
            for (const engine::OperationCall& call : onFinished) call.invoke(engine());
            return;
    }
    // The next frame sets up an attempt of the new stage and plays its sequence.
    startedPuzzle = false;
}

void RythmPuzzleController::updateCombination(int number1, int number2, int number3, int number4) {
    int numbers[4] = {number1, number2, number3, number4};
    for (int i = 0; i < 4; ++i)
        ListToPlay[std::size_t(i)] = numbers[i] >= 0 && std::size_t(numbers[i]) < ListOfPoints.size()
                                         ? ListOfPoints[std::size_t(numbers[i])]
                                         : engine::Ref<engine::GameObject>();
}

void RythmPuzzleController::showLight(engine::GameObject* pad, bool on) {
    if (pad && pad->childCount() > 0) pad->child(0).setActive(on);
}

void RythmPuzzleController::playLight(int index, bool flag) {
    if (index >= 0 && std::size_t(index) < ListToPlay.size()) showLight(ListToPlay[std::size_t(index)].get(), flag);
}

engine::Routine RythmPuzzleController::playSequence() {
    playerTurn = false;
    for (int i = 0; i < 4; ++i) {
        // Pad i is lit from about 0.5 + i to 1 + i seconds, so the last goes dark at 4 seconds and
        // the player's turn starts at about 4.5.
        co_await engine::seconds(kPlaybackStep);
        playLight(i, true);
        co_await engine::seconds(kPlaybackStep);
        playLight(i, false);
    }
    co_await engine::seconds(kPlaybackStep);
    playerTurn = true;
}

void RythmPuzzleController::verifyClick() {
    engine::GameObject* selected = game ? game->scenarioObjectClicked() : nullptr;
    if (!playerTurn || !selected) return;
    for (std::size_t i = 0; i < ListOfPoints.size(); ++i) {
        engine::GameObject* pad = ListOfPoints[i].get();
        PuzzleItem* item = pad ? pad->getComponent<PuzzleItem>() : nullptr;
        if (pad != selected) {
            // Clearing the pads that were not hit leaves the mark on the tapped one.
            if (item) item->isclicked = false;
            continue;
        }
        if (item) item->isclicked = true;
        startRoutine(tapFlash(int(i)));
        // A fifth tap before the stage moves on is neither kept nor compared.
        if (TemporaryList.size() <= 3) {
            TemporaryList.emplace_back(pad);
            // Runs after the append and before the increment, so indexOfList points at the tap
            // just added.
            checkCombination();
            ++indexOfList;
        }
    }
}

void RythmPuzzleController::checkCombination() {
    if (!canVerifyTemporaryList) return;
    auto at = std::size_t(indexOfList);
    if (at >= TemporaryList.size() || at >= ListToPlay.size()) return;
    // Compares by position, so a pad may occur twice: Stage3 expects the fourth pad both first and
    // last. In Stage1, tapping the third pad matches entry 0, but the second pad next fails
    // against entry 1, the first pad.
    if (TemporaryList[at].get() != ListToPlay[at].get()) {
        startedPuzzle = false;
        engine().log().info("DEU ERRO");
    }
}

engine::Routine RythmPuzzleController::tapFlash(int index) {
    // One flash at a time; a tap during another's flash shows no light but is still counted by
    // verifyClick.
    if (pressingButton) co_return;
    pressingButton = true;
    showLight(ListOfPoints[std::size_t(index)].get(), true);
    co_await engine::seconds(kFlashTime);
    showLight(ListOfPoints[std::size_t(index)].get(), false);
    pressingButton = false;
}

}  // namespace game
