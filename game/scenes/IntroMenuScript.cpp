/*
 * Swaps the logo for the menu panel on a tap. start() takes the component's own object as the
 * icon, so the tapped object is the one that disappears.
 */
#include "game/scenes/IntroMenuScript.hpp"

#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/camera/MonitorMenuMaterialHandler.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(IntroMenuScript)

void IntroMenuScript::describe(engine::TypeBuilder<IntroMenuScript>& type) {
    type.field("menuPanel", &IntroMenuScript::menuPanel)
        .field("monitorHandler", &IntroMenuScript::monitorHandler)
        .operation("onPointerClick", &IntroMenuScript::onPointerClick);
}

void IntroMenuScript::onPointerClick() {
    // Taps are dropped while the intro runs, and also when no monitorHandler is set.
    if (!monitorHandler || !monitorHandler->completedIntroAnimation) return;
    if (ulvaneIcon) ulvaneIcon->setActive(false);
    if (menuPanel) menuPanel->setActive(true);
}

}  // namespace game
