/*
 * Opens a jigsaw panel with its instructions and gathers the pieces for the hub. minigameIsRunning
 * guards the start and is not cleared here, so a new minigame can begin only after it has been
 * reset from outside.
 */
#include "game/minigames/MinigameManagement.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/minigames/Puzzle.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(MinigameManagement)

void MinigameManagement::describe(engine::TypeBuilder<MinigameManagement>& type) {
    using M = MinigameManagement;
    // The piece list is not registered, as each start fills it afresh.
    type.field("minigame1", &M::minigame1)
        .field("minigame2", &M::minigame2)
        .field("minigameTutorial", &M::minigameTutorial)
        .field("minigameIsRunning", &M::minigameIsRunning)
        .field("showPuzzleSolution", &M::showPuzzleSolution)
        .operation("startMinigame", &M::startMinigame)
        .operation("showMinigameObject", &M::showMinigameObject)
        .operation("hideMinigameTutorial", &M::hideMinigameTutorial);
}

void MinigameManagement::awake() {
    if (!game) game = Game::find(engine());
    if (game) game->minigame = this;
}

void MinigameManagement::startMinigame(int number) {
    if (minigameIsRunning) return;
    minigameIsRunning = true;
    if (engine::GameObject* t = minigameTutorial.get()) t->setActive(true);
    showMinigameObject(number);
    // The panel is already active when the search runs, and clearing first keeps pieces of an
    // earlier minigame out of the list.
    puzzles.clear();
    for (Puzzle* p : engine().findAll<Puzzle>()) puzzles.emplace_back(p);
    if (showPuzzleSolution) return;
    for (const engine::Ref<Puzzle>& p : puzzles) p->HideSolution();
}

void MinigameManagement::showMinigameObject(int number) {
    // A number other than 1 or 2 shows no panel.
    engine::GameObject* panel = number == 1 ? minigame1.get() : number == 2 ? minigame2.get() : nullptr;
    if (panel) panel->setActive(true);
}

void MinigameManagement::hideMinigameTutorial() {
    if (engine::GameObject* t = minigameTutorial.get()) t->setActive(false);
}

}  // namespace game
