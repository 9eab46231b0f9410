/*
 * Offers one method per menu panel, each passing its own reference to the private show(). The
 * methods keep no record of the current panel; a caller that needs to know it must track it.
 */
#pragma once
// The menu's four panels; exactly one is visible.
#include "engine/core/Component.hpp"

namespace game {

class MenuHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> panelMenuStart;
    engine::Ref<engine::GameObject> panelCredits;
    engine::Ref<engine::GameObject> PanelConfig;
    engine::Ref<engine::GameObject> LanguageConfig;

    void showMenuSelection() { show(panelMenuStart); }
    void showSelectionCredits() { show(panelCredits); }
    void showSelectionConfig() { show(PanelConfig); }
    void showSelectionLanguageConfig() { show(LanguageConfig); }

    static void describe(engine::TypeBuilder<MenuHandler>& type);

private:
    void show(const engine::Ref<engine::GameObject>& visible);
};

}  // namespace game
