#pragma once
// A pad of the rhythm puzzle. Its collider makes a tap select it; its first child is the light
// shown while the pad is lit.
#include "engine/core/Component.hpp"

namespace game {

class PuzzleItem : public engine::Component {
public:
    /// The pad is the one tapped last.
    bool isclicked = false;
    int orderOfClick = 0;

    static void describe(engine::TypeBuilder<PuzzleItem>& type);
};

}  // namespace game
