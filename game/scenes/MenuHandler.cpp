/*
 * Makes one menu panel visible and hides the others, for the four selection methods that all end
 * in show().
 */
#include "game/scenes/MenuHandler.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuHandler)

void MenuHandler::describe(engine::TypeBuilder<MenuHandler>& type) {
    type.field("panelMenuStart", &MenuHandler::panelMenuStart)
        .field("panelCredits", &MenuHandler::panelCredits)
        .field("PanelConfig", &MenuHandler::PanelConfig)
        .field("LanguageConfig", &MenuHandler::LanguageConfig)
        .operation("showMenuSelection", &MenuHandler::showMenuSelection)
        .operation("showSelectionCredits", &MenuHandler::showSelectionCredits)
        .operation("showSelectionConfig", &MenuHandler::showSelectionConfig)
        .operation("showSelectionLanguageConfig", &MenuHandler::showSelectionLanguageConfig);
}

// Panels are compared by the object they refer to, not by which member holds them, so two members
// sharing an object do not hide it. An empty `visible` hides every panel that is set and shows
// none.
void MenuHandler::show(const engine::Ref<engine::GameObject>& visible) {
    // Hide first, then show, so that a panel listed twice still ends up visible.
    for (auto* p : {&panelMenuStart, &panelCredits, &PanelConfig, &LanguageConfig})
        if (*p && p->get() != visible.get()) (*p)->setActive(false);
    if (visible) visible->setActive(true);
}

}  // namespace game
