#pragma once
// Marks a door, passage or elevator: whether it leads to another scene or to another place in
// this one.
#include "engine/core/Component.hpp"

namespace game {

class TransitionObject : public engine::Component {
public:
    bool isInAnotherScene = false;
    bool getInformationAboutTransition() const { return isInAnotherScene; }
    static void describe(engine::TypeBuilder<TransitionObject>& type);
};

}  // namespace game
