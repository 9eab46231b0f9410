#pragma once
// The blueprint minigames of a level: two jigsaw panels, numbered 1 and 2, and the instructions
// shown whenever one starts. Starting one shows its panel and collects its pieces; the hub ends it
// once every piece is in place.
#include <vector>

#include "engine/core/Component.hpp"

namespace game {

class Game;
class Puzzle;

class MinigameManagement : public engine::Component {
public:
    engine::Ref<Game> game;
    /// The pieces of the minigame under way; the hub empties the list when it ends.
    std::vector<engine::Ref<Puzzle>> puzzles;
    engine::Ref<engine::GameObject> minigame1;
    engine::Ref<engine::GameObject> minigame2;
    engine::Ref<engine::GameObject> minigameTutorial;
    bool minigameIsRunning = false;
    /// Leaves the places' silhouettes visible: an easier puzzle.
    bool showPuzzleSolution = false;

    void awake() override;

    /// Starts minigame 1 or 2; ignored while one is under way.
    void startMinigame(int number);
    void showMinigameObject(int number);
    /// Closes the instructions (their button).
    void hideMinigameTutorial();

    static void describe(engine::TypeBuilder<MinigameManagement>& type);
};

}  // namespace game
