/*
 * Turns a tap on the console into opening or closing the puzzle in two steps. lateUpdate records
 * the request when the press lands, and onTriggerStay acts on it once the player stands still
 * inside the trigger. The puzzle's controller is looked up when needed to learn whether it is
 * solved and to reset it on closing.
 */
#include "game/minigames/RythmPuzzleConsole.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Collider.hpp"
#include "game/core/Game.hpp"
#include "game/input/InputController.hpp"
#include "game/minigames/RythmPuzzleController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(RythmPuzzleConsole)

void RythmPuzzleConsole::describe(engine::TypeBuilder<RythmPuzzleConsole>& type) {
    using C = RythmPuzzleConsole;
    type.field("puzzle", &C::puzzle)
        .field("requested", &C::requested)
        .field("puzzleOpen", &C::puzzleOpen)
        .operation("openPuzzle", &C::openPuzzle)
        .operation("closePuzzle", &C::closePuzzle);
}

void RythmPuzzleConsole::awake() {
    if (!game) game = Game::find(engine());
}

void RythmPuzzleConsole::start() {
    if (!controller())
        engine().log().error("RythmPuzzleConsole on \"" + gameObject().path() +
                             "\": its puzzle has no RythmPuzzleController");
}

RythmPuzzleController* RythmPuzzleConsole::controller() const {
    engine::GameObject* p = puzzle.get();
    return p ? p->getComponent<RythmPuzzleController>() : nullptr;
}

bool RythmPuzzleConsole::solved() const {
    RythmPuzzleController* c = controller();
    return c && c->finishedPuzzle;
}

void RythmPuzzleConsole::lateUpdate() {
    if (engine().input().pointerDown()) {
        InputController* in = game ? game->inputController.get() : nullptr;
        // Each new press rewrites the request, so a press elsewhere cancels it, and taps on the
        // pads do not close the puzzle.
        requested = in && in->selectedGameObject.get() == &gameObject();
    }
    // Solved: the player may walk away.
    if (puzzleOpen && solved()) {
        // Clearing the flag makes this run once. The puzzle's object is left active.
        puzzleOpen = false;
        holdPlayer(false);
    }
}

void RythmPuzzleConsole::onTriggerStay(engine::Collider& other) {
    if (!requested || !other.gameObject().compareTag("Player") || (game && game->isPlayerMoving())) return;
    // The trigger may report the player again next frame; without this the puzzle would open and
    // close in turn.
    requested = false;
    if (puzzleOpen) closePuzzle();
    else if (!solved()) openPuzzle();
}

void RythmPuzzleConsole::openPuzzle() {
    engine::GameObject* p = puzzle.get();
    if (!p || puzzleOpen) return;
    puzzleOpen = true;
    holdPlayer(true);
    p->setActive(true);
}

void RythmPuzzleConsole::closePuzzle() {
    engine::GameObject* p = puzzle.get();
    if (!p || !puzzleOpen) return;
    puzzleOpen = false;
    // Closed halfway, the stage's sequence plays again from its start when it opens next.
    if (RythmPuzzleController* c = controller()) {
        // Makes the controller's next StartPuzzle call restartFlags. The stage itself is kept, so
        // stages already passed need not be repeated.
        c->startedPuzzle = false;
        // restartFlags leaves this flag alone, and tapFlash does nothing while it is set, so a
        // flash cut short would keep later taps dark.
        c->pressingButton = false;
        for (auto& pad : c->ListOfPoints)
            if (engine::GameObject* o = pad.get(); o && o->childCount() > 0) o->child(0).setActive(false);
    }
    p->setActive(false);
    holdPlayer(false);
}

void RythmPuzzleConsole::holdPlayer(bool hold) {
    if (!game) return;
    // Done both when holding and when releasing, before movement is switched.
    game->resetPlayerPosition();
    game->setPlayerMovement(!hold);
}

}  // namespace game
