#pragma once
// The two language buttons of the settings: the one of the current language looks selected.
#include "engine/core/Component.hpp"

namespace engine {
class Button;
}

namespace game {

class Game;

class LanguageButtonHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::Button> BrazilianButton;
    engine::Ref<engine::Button> EnglishButton;
    bool brazillianSelected = false;
    bool englishSelected = false;

    void awake() override;
    void start() override { updateButtonImageStatus(); }
    void update() override { verifyImageButtons(); }
    void updateButtonImageStatus();
    void verifyImageButtons();

    static void describe(engine::TypeBuilder<LanguageButtonHandler>& type);
};

}  // namespace game
