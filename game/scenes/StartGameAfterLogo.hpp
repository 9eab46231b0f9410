#pragma once
// The splash: the maker's logo. A tap skips it; the end of the logo's animation calls
// goToMenuScene. Either way the background loader comes next.
#include "engine/core/Component.hpp"

namespace game {

class StartGameAfterLogo : public engine::Component {
public:
    bool pressedButton = false;

    void update() override { detectSkip(); }
    void detectSkip();
    void goToMenuScene();

    static void describe(engine::TypeBuilder<StartGameAfterLogo>& type);
};

}  // namespace game
