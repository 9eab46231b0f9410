/*
 * Checks the order in which terminals are switched on. A terminal reports itself through
 * checkTerminalStatus, which only records it; the handler's own update then compares the newest
 * entry with the combination made at start. A mismatch clears the attempt and turns the terminals
 * off, and the third match completes the puzzle for good.
 */
#include "game/minigames/TerminalPuzzleHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/minigames/TerminalPuzzleItem.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(TerminalPuzzleHandler)

void TerminalPuzzleHandler::describe(engine::TypeBuilder<TerminalPuzzleHandler>& type) {
    using T = TerminalPuzzleHandler;
    type.field("secretDoorLightOn", &T::secretDoorLightOn)
        .field("secretDoorLightOff", &T::secretDoorLightOff)
        .field("list_of_Terminal", &T::list_of_Terminal)
        .field("isRunning", &T::isRunning)
        .field("puzzleIsCompleted", &T::puzzleIsCompleted)
        .field("puzzleHasStarted", &T::puzzleHasStarted)
        .field("puzzleGameOver", &T::puzzleGameOver)
        .field("index_of_List", &T::index_of_List)
        .operation("setCombination", &T::setCombination)
        .operation("checkPuzzleStatus", &T::checkPuzzleStatus)
        .operation("restartTemporaryPlayerList", &T::restartTemporaryPlayerList);
}

void TerminalPuzzleHandler::awake() {
    if (!game) game = Game::find(engine());
    // The attempt never grows past a handful of switches; no allocation while it is played.
    temporaryPlayerCombination.reserve(16);
}

void TerminalPuzzleHandler::setCombination() {
    if (list_of_Terminal.size() < 3) {
        engine().log().warning("TerminalPuzzleHandler on \"" + gameObject().path() +
                               "\": list_of_Terminal needs three terminals");
        // Leaves combinationList as it is; while that is empty, each terminal switched on fails
        // the comparison and resets the attempt.
        return;
    }
    combinationList = {list_of_Terminal[1], list_of_Terminal[2], list_of_Terminal[0]};
}

void TerminalPuzzleHandler::checkTerminalStatus(TerminalPuzzleItem& item) {
    engine().log().info("ENTROU NO CHECKTERMINALSTATUS");
    // Starts from -1, so the first terminal gets index 0. The index and the list grow together and
    // are reset together, which keeps the index on the last entry.
    ++index_of_List;
    temporaryPlayerCombination.emplace_back(&item);
    puzzleHasStarted = true;
}

void TerminalPuzzleHandler::checkPuzzleStatus() {
    if (!puzzleHasStarted || puzzleIsCompleted) return;
    auto i = std::size_t(index_of_List);
    bool same = index_of_List >= 0 && i < combinationList.size() && i < temporaryPlayerCombination.size() &&
                combinationList[i].get() == temporaryPlayerCombination[i].get();
    if (!same) {
        // Stops further checks until another terminal is switched on. The wrong terminal is not
        // kept as a new first entry.
        puzzleHasStarted = false;
        restartTemporaryPlayerList();
        index_of_List = -1;
        for (const engine::Ref<TerminalPuzzleItem>& t : list_of_Terminal)
            if (t) t->TurnOffTerminal();
        return;
    }
    // The index counts from zero: 0 and 1 are partial matches, 2 is the third.
    if (index_of_List < 2) return;
    puzzleIsCompleted = true;
    if (engine::GameObject* on = secretDoorLightOn.get()) on->setActive(true);
    if (engine::GameObject* off = secretDoorLightOff.get()) off->setActive(false);
    // Skips the authorization when the door's flag is already set.
    if (game && game->scenarioData && !game->scenarioData->PuzzleDoor) game->scenarioData->authorizePuzzleDoor();
}

}  // namespace game
