#pragma once
// The maker's logo in the menu: once the monitor's intro has played, a tap on it opens the main
// menu.
#include "engine/core/Component.hpp"

namespace game {

class MonitorMenuMaterialHandler;

class IntroMenuScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> ulvaneIcon;
    engine::Ref<engine::GameObject> menuPanel;
    engine::Ref<MonitorMenuMaterialHandler> monitorHandler;

    void start() override { ulvaneIcon = &gameObject(); }
    void onPointerClick() override;

    static void describe(engine::TypeBuilder<IntroMenuScript>& type);
};

}  // namespace game
