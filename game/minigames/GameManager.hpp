#pragma once
// The jigsaw's early bookkeeping, kept so that level content that names it still loads: a scaling
// ratio and a list of pieces that nothing reads.
#include <vector>

#include "engine/core/Component.hpp"

namespace game {

class Puzzle;

class GameManager : public engine::Component {
public:
    float scalingRatio = 1;
    std::vector<engine::Ref<Puzzle>> puzzles;

    static void describe(engine::TypeBuilder<GameManager>& type);
};

}  // namespace game
