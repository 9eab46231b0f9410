#include "game/dialogue/LanguageController.hpp"

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/LanguageButtonHandler.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(LanguageController)

void LanguageController::describe(engine::TypeBuilder<LanguageController>& type) {
    type.field("Dialogues", &LanguageController::Dialogues)
        .field("bilingualTexts", &LanguageController::bilingualTexts)
        .operation("updateTextByCurrentLanguage", &LanguageController::updateTextByCurrentLanguage)
        .operation("changeLanguageToBR", &LanguageController::changeLanguageToBR)
        .operation("changeLanguageToEN", &LanguageController::changeLanguageToEN);
}

bool LanguageController::loadBilingualText(engine::Engine& e, const std::string& path, BilingualText& out) {
    out = BilingualText{};
    std::string error;
    auto br = e.content().strings(path, "BR_texts", error);
    auto en = br ? e.content().strings(path, "EN_texts", error) : std::nullopt;
    if (!br || !en) {
        e.log().error("text asset: " + error);
        return false;
    }
    out.BR_texts = std::move(*br);
    out.EN_texts = std::move(*en);
    if (out.BR_texts.size() != out.EN_texts.size())
        e.log().warning("text asset " + path + ": the Portuguese and English lists differ in length");
    if (auto name = e.content().string(path, "nameOfText", error)) out.nameOfText = std::move(*name);
    return true;
}

// The gameplay scenes' first three labels are the pause window's.
constexpr LanguageController::UiTextRow kUiTextRows[] = {
    {scenes::kMenu, 0, 10, 0, 0},
    {scenes::kRoom, 0, 2, 18, 0},
    {scenes::kTutorial, 0, 2, 6, 0},
    {scenes::kMainCorridor, 0, 2, 16, 0},
    {scenes::kElevatorRoom, 0, 2, 4, 0},
    {scenes::kElevatorRoom, 3, 3, 5, 0},
    {scenes::kRoomP3, 0, 2, 2, 0},
    {scenes::kServerCorridor, 0, 2, 3, 0},
    {scenes::kServerCorridor, 3, 3, 4, 0},
    {scenes::kMachineRoom, 0, 2, 4, 0},
    {scenes::kFinale, 0, 2, 4, 0},
    {scenes::kFinale, 3, 15, 5, 0},
    {scenes::kCredits, 0, 13, 0, 0},
};

std::span<const LanguageController::UiTextRow> LanguageController::uiTextRows() { return kUiTextRows; }

void LanguageController::awake() {
    if (game) return;
    game = Game::find(engine());
    if (!game) return;
    game->language = this;
    if (engine().settings().hasKey(Game::StorageLanguage)) {
        game->loadLanguage();
        updateTextByCurrentLanguage();
    } else {
        game->verifyLanguageFirstTime();
        updateTextByCurrentLanguage();
        game->saveLanguage();
    }
}

void LanguageController::loadAssets() {
    if (assetsLoaded_) return;
    assetsLoaded_ = true;
    assets_.resize(bilingualTexts.size());
    // An empty path is a slot whose texts the scene does not have yet.
    for (std::size_t i = 0; i < bilingualTexts.size(); ++i)
        if (!bilingualTexts[i].empty()) loadBilingualText(engine(), bilingualTexts[i], assets_[i]);
}

void LanguageController::applyUiTexts(int firstLabel, int lastLabel, int asset, int firstEntry) {
    if (asset < 0 || std::size_t(asset) >= assets_.size()) return;
    const auto& texts = game->gameLanguage == Game::GameLanguage::English ? assets_[asset].EN_texts
                                                                          : assets_[asset].BR_texts;
    for (int label = firstLabel, entry = firstEntry; label <= lastLabel; ++label, ++entry) {
        if (std::size_t(label) >= Dialogues.size() || std::size_t(entry) >= texts.size()) return;
        if (engine::Text* t = Dialogues[label].get()) t->setText(texts[entry]);
    }
}

void LanguageController::updateTextByCurrentLanguage() {
    if (!game) return;
    loadAssets();
    const std::string& scene = engine().activeSceneName();
    for (const UiTextRow& r : uiTextRows())
        if (r.scene == scene) applyUiTexts(r.firstLabel, r.lastLabel, r.asset, r.firstEntry);
}

void LanguageController::changeLanguage(int language) {
    if (!game) return;
    game->gameLanguage = static_cast<Game::GameLanguage>(language);
    game->saveLanguage();
    updateTextByCurrentLanguage();
    if (game->SceneManagement && game->SceneManagement->languageButtonHandler)
        game->SceneManagement->languageButtonHandler->updateButtonImageStatus();
}

void LanguageController::changeLanguageToBR() { changeLanguage(int(Game::GameLanguage::BrazilianPortuguese)); }
void LanguageController::changeLanguageToEN() { changeLanguage(int(Game::GameLanguage::English)); }

}  // namespace game
