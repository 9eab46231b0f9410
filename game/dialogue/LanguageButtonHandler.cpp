/*
 * Keeps the current language's button selected in two steps: the game's language is copied into
 * two flags, and every frame the button whose flag is set is selected if it is not already. The
 * flags change at start and when updateButtonImageStatus is called after a language switch, so the
 * frame step by itself does not notice a new language. If the selection moves to another widget,
 * the next update takes it back.
 */
#include "game/dialogue/LanguageButtonHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/Game.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(LanguageButtonHandler)

void LanguageButtonHandler::describe(engine::TypeBuilder<LanguageButtonHandler>& type) {
    type.field("BrazilianButton", &LanguageButtonHandler::BrazilianButton)
        .field("EnglishButton", &LanguageButtonHandler::EnglishButton)
        .field("brazillianSelected", &LanguageButtonHandler::brazillianSelected)
        .field("englishSelected", &LanguageButtonHandler::englishSelected)
        .operation("updateButtonImageStatus", &LanguageButtonHandler::updateButtonImageStatus);
}

void LanguageButtonHandler::awake() {
    if (!game) game = Game::find(engine());
}

void LanguageButtonHandler::updateButtonImageStatus() {
    if (!game) return;
    // Both flags are rewritten together, so at most one is true; without a game they keep their
    // old values.
    brazillianSelected = game->gameLanguage == Game::GameLanguage::BrazilianPortuguese;
    englishSelected = game->gameLanguage == Game::GameLanguage::English;
}

void LanguageButtonHandler::verifyImageButtons() {
    // One widget is selected at a time, so selecting one button deselects the other.
    engine::Button* on = brazillianSelected ? BrazilianButton.get() : englishSelected ? EnglishButton.get() : nullptr;
    if (on && !on->isSelected()) on->select();
}

}  // namespace game
