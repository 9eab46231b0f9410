#pragma once
// One terminal of the terminal puzzle: switched on by the player's use, with its own lamp.
#include "engine/core/Component.hpp"

namespace game {

class TerminalPuzzleHandler;

class TerminalPuzzleItem : public engine::Component {
public:
    engine::Ref<TerminalPuzzleHandler> terminalPuzzleHandler;
    bool TerminalIsOn = false;
    engine::Ref<engine::GameObject> lightOn;
    engine::Ref<engine::GameObject> lightOff;

    /// Lights the terminal and hands it to the puzzle as the attempt's next entry.
    void TurnOnTerminal();
    void TurnOffTerminal();

    static void describe(engine::TypeBuilder<TerminalPuzzleItem>& type);
};

}  // namespace game
