#pragma once
// Marks a click on its object in the debug log, for checking which props take taps.
#include "engine/core/Component.hpp"

namespace game {

class DetectClickOnObject : public engine::Component {
public:
    void onPointerClick() override;
    static void describe(engine::TypeBuilder<DetectClickOnObject>& type);
};

}  // namespace game
