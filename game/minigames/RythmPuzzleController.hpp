#pragma once
// The rhythm puzzle: four pads light up in a sequence of four and the player taps them back in
// the same order. A wrong tap plays the stage's sequence again; four right taps open the next
// stage; after the fourth the puzzle is done. It runs from the moment its object is active.
#include <array>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/EnumNames.hpp"
#include "engine/core/OperationCall.hpp"

namespace game {

class Game;

class RythmPuzzleController : public engine::Component {
public:
    enum class Phases { Stage1, Stage2, Stage3, Stage4 };
    ENGINE_MEMBER_ENUM_NAMES(Phases, {"Stage1", 0}, {"Stage2", 1}, {"Stage3", 2}, {"Stage4", 3})

    engine::Ref<Game> game;
    /// The pads; the sequences index into this list.
    std::vector<engine::Ref<engine::GameObject>> ListOfPoints;
    /// The sequence of the current stage: four pads.
    std::vector<engine::Ref<engine::GameObject>> ListToPlay;
    /// The pads tapped so far in this attempt.
    std::vector<engine::Ref<engine::GameObject>> TemporaryList;
    int indexOfList = 0;
    bool startedPuzzle = false;
    bool finishedPuzzle = false;
    bool canVerifyTemporaryList = true;
    bool playRoll = false;
    bool playerTurn = false;
    bool pressingButton = false;
    Phases stages = Phases::Stage1;
    /// What the level does once the puzzle is finished (the finishing itself unlocks nothing).
    std::vector<engine::OperationCall> onFinished;

    /// The sequences of the four stages, as indices into `ListOfPoints`.
    static constexpr std::array<std::array<int, 4>, 4> kSequences{{{2, 0, 1, 3}, {1, 0, 3, 2}, {3, 1, 2, 3}, {2, 1, 3, 1}}};

    void awake() override;
    void start() override;
    void update() override;

    void StartPuzzle();
    void updateCombination(int number1, int number2, int number3, int number4);
    void playLight(int index, bool flag);
    void verifyClick();
    void checkCombination();
    void restartTemporaryList() { TemporaryList.clear(); }
    void initiateRoll(bool flag) { playRoll = flag; }
    void restartFlags();

    static void describe(engine::TypeBuilder<RythmPuzzleController>& type);

private:
    engine::Routine delayVerifyClick(float time);
    engine::Routine playSequence();
    engine::Routine tapFlash(int index);
    static void showLight(engine::GameObject* pad, bool on);
    /// The content gives at least four pads and four sequence entries; without them nothing runs.
    bool valid_ = true;
};

}  // namespace game
