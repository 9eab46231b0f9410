#pragma once
// On the pause window's buttons: back to the game, or back to the menu.
#include "engine/core/Component.hpp"

namespace game {

class Game;

class PauseButtonHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    void awake() override;
    void returnToGame();
    void returnToMenu();
    static void describe(engine::TypeBuilder<PauseButtonHandler>& type);
};

}  // namespace game
