#pragma once
// The pause window: the back key opens it during play (when nothing else holds the screen) and
// stops game time; its buttons resume or go back to the menu.
#include "engine/core/Component.hpp"

namespace game {

class Game;
class SceneManagementController;

class PauseHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<SceneManagementController> sceneManagement;
    engine::Ref<engine::GameObject> PausePanel;

    void start() override;
    void showPauseWindow();
    void hidePauseWindow();
    bool isShown() const;

    static void describe(engine::TypeBuilder<PauseHandler>& type);
};

}  // namespace game
