#pragma once
// The terminal puzzle of a room: its terminals switched on in the right order (the second, the
// third, then the first of the list) light the secret door's lamp and unlock the door; a wrong
// one switches every terminal off.
#include <vector>

#include "engine/core/Component.hpp"

namespace game {

class Game;
class TerminalPuzzleItem;

class TerminalPuzzleHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::GameObject> secretDoorLightOn;
    engine::Ref<engine::GameObject> secretDoorLightOff;
    /// The room's terminals, in level order (at least three).
    std::vector<engine::Ref<TerminalPuzzleItem>> list_of_Terminal;
    std::vector<engine::Ref<TerminalPuzzleItem>> combinationList;
    /// The terminals switched on in the attempt under way, in order.
    std::vector<engine::Ref<TerminalPuzzleItem>> temporaryPlayerCombination;
    bool isRunning = false;
    bool puzzleIsCompleted = false;
    bool puzzleHasStarted = false;
    bool puzzleGameOver = false;
    int index_of_List = -1;

    void awake() override;
    void start() override { setCombination(); }
    void update() override { checkPuzzleStatus(); }

    void checkTerminalStatus(TerminalPuzzleItem& item);
    void setCombination();
    void checkPuzzleStatus();
    void restartTemporaryPlayerList() { temporaryPlayerCombination.clear(); }

    static void describe(engine::TypeBuilder<TerminalPuzzleHandler>& type);
};

}  // namespace game
