#pragma once
// The console of the rhythm puzzle: tapped, the player walks up to it, and standing there opens
// the puzzle (its object becomes active and it starts); the player stays at the console while it
// plays. Used again, it closes the puzzle; once the puzzle is solved it no longer opens.
#include "engine/core/Component.hpp"

namespace game {

class Game;
class RythmPuzzleController;

class RythmPuzzleConsole : public engine::Component {
public:
    engine::Ref<Game> game;
    /// The puzzle's object, inactive until the console opens it.
    engine::Ref<engine::GameObject> puzzle;
    /// A press landed on the console and the player has not been sent elsewhere since.
    bool requested = false;
    bool puzzleOpen = false;

    void awake() override;
    void start() override;
    /// After the interpreter has picked what this frame's press landed on.
    void lateUpdate() override;
    void onTriggerStay(engine::Collider& other) override;

    void openPuzzle();
    void closePuzzle();

    static void describe(engine::TypeBuilder<RythmPuzzleConsole>& type);

private:
    RythmPuzzleController* controller() const;
    bool solved() const;
    /// The player holds still at the console while the puzzle is open, and walks again after.
    void holdPlayer(bool hold);
};

}  // namespace game
