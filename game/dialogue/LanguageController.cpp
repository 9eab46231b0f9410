/*
 * Fills the scene's labels, dialogue sentences and info-text lines with the entries of the current
 * language. Two static tables say which target takes which entries of which asset, and
 * updateTextByCurrentLanguage runs the rows of the active scene through applyLines and
 * applyUiTexts. The assets are read once with both languages, so a switch only picks the other
 * list and runs the same rows again. A missing target, asset or entry is reported and skipped, and
 * the remaining rows still apply. The language must be set in Game before the texts are applied,
 * because entries chooses the list by it.
 */
#include "game/dialogue/LanguageController.hpp"

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/DialogueTrigger.hpp"
#include "game/dialogue/InfoTextHandler.hpp"
#include "game/dialogue/LanguageButtonHandler.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(LanguageController)

void LanguageController::describe(engine::TypeBuilder<LanguageController>& type) {
    type.field("Dialogues", &LanguageController::Dialogues)
        .field("dialogueTriggers", &LanguageController::dialogueTriggers)
        .field("infoTexts", &LanguageController::infoTexts)
        .field("bilingualTexts", &LanguageController::bilingualTexts)
        .operation("updateTextByCurrentLanguage", &LanguageController::updateTextByCurrentLanguage)
        .operation("changeLanguageToBR", &LanguageController::changeLanguageToBR)
        .operation("changeLanguageToEN", &LanguageController::changeLanguageToEN);
}

// The English list is read only if the Portuguese one was found, so error describes the first
// failure. On failure out may be empty but never holds an older asset's texts.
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
    // Unequal lists still count as loaded; an entry that one language lacks is reported when a row
    // asks for it.
    if (out.BR_texts.size() != out.EN_texts.size())
        e.log().warning("text asset " + path + ": the Portuguese and English lists differ in length");
    // The name is optional: without it the asset still loads and nameOfText stays empty.
    if (auto name = e.content().string(path, "nameOfText", error)) out.nameOfText = std::move(*name);
    return true;
}

// The gameplay scenes' first three labels are the pause window's. Past the fixed counts: the
// menu's logo hint, monitor caption and new-game question, and the credits scene's pause window,
// follow the language like every other text on screen.
constexpr LanguageController::UiTextRow kUiTextRows[] = {
    {scenes::kMenu, 0, 10, 0, 0},
    {scenes::kMenu, 11, 15, 0, 11},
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
    {scenes::kCredits, 14, 16, 1, 0},
};

// The row {kFinale, 3, 15, 5, 0} puts entry 0 of asset 5 on label 3 and entry 12 on label 15. The
// numbers are positions in the scene's own lists, so reordering Dialogues or bilingualTexts there
// means changing the rows as well.
std::span<const LanguageController::UiTextRow> LanguageController::uiTextRows() { return kUiTextRows; }

namespace {
using Lines = LanguageController::LinesRow;
constexpr auto kTrigger = Lines::Kind::DialogueTrigger;
constexpr auto kInfo = Lines::Kind::InfoText;

// In every gameplay scene the assets come in the order dialogue triggers (trigger i takes asset
// i), then info texts, then the labels.
constexpr Lines kLinesRows[] = {
    {scenes::kIntroNewGame, kTrigger, 0, 0, 7},
    {scenes::kIntroNewGame, kTrigger, 1, 1, 8},

    {scenes::kRoom, kTrigger, 0, 0, 5},
    {scenes::kRoom, kTrigger, 1, 1, 10},
    {scenes::kRoom, kTrigger, 2, 2, 1},
    {scenes::kRoom, kTrigger, 3, 3, 2},
    {scenes::kRoom, kInfo, 0, 4, 2},
    {scenes::kRoom, kInfo, 1, 5, 4},
    {scenes::kRoom, kInfo, 2, 6, 1},
    {scenes::kRoom, kInfo, 3, 7, 4},
    {scenes::kRoom, kInfo, 4, 8, 1},
    {scenes::kRoom, kInfo, 5, 9, 5},
    {scenes::kRoom, kInfo, 6, 10, 1},
    {scenes::kRoom, kInfo, 7, 11, 1},
    {scenes::kRoom, kInfo, 8, 12, 1},
    {scenes::kRoom, kInfo, 9, 13, 2},
    {scenes::kRoom, kInfo, 10, 14, 1},
    {scenes::kRoom, kInfo, 11, 15, 1},
    {scenes::kRoom, kInfo, 12, 16, 3},
    {scenes::kRoom, kInfo, 13, 17, 1},

    // Trigger 0 of the Tutorial (the generic closed door) keeps the sentences it was written with.
    {scenes::kTutorial, kTrigger, 1, 1, 2},
    {scenes::kTutorial, kTrigger, 2, 2, 1},
    {scenes::kTutorial, kTrigger, 3, 3, 2},
    {scenes::kTutorial, kTrigger, 4, 4, 5},
    {scenes::kTutorial, kTrigger, 5, 5, 1},

    {scenes::kMainCorridor, kTrigger, 0, 0, 4},
    {scenes::kMainCorridor, kTrigger, 1, 1, 2},
    {scenes::kMainCorridor, kTrigger, 2, 2, 1},
    {scenes::kMainCorridor, kTrigger, 3, 3, 1},
    {scenes::kMainCorridor, kTrigger, 4, 4, 1},
    {scenes::kMainCorridor, kTrigger, 5, 5, 1},
    {scenes::kMainCorridor, kTrigger, 6, 6, 1},
    {scenes::kMainCorridor, kInfo, 0, 7, 1},
    {scenes::kMainCorridor, kInfo, 1, 8, 1},
    {scenes::kMainCorridor, kInfo, 2, 9, 1},
    {scenes::kMainCorridor, kInfo, 3, 10, 1},
    {scenes::kMainCorridor, kInfo, 4, 11, 4},
    {scenes::kMainCorridor, kInfo, 5, 12, 3},
    {scenes::kMainCorridor, kInfo, 6, 13, 1},
    {scenes::kMainCorridor, kInfo, 7, 14, 1},
    {scenes::kMainCorridor, kInfo, 8, 15, 1},

    {scenes::kElevatorRoom, kTrigger, 0, 0, 2},
    {scenes::kElevatorRoom, kTrigger, 1, 1, 2},
    {scenes::kElevatorRoom, kTrigger, 2, 2, 1},
    {scenes::kElevatorRoom, kTrigger, 3, 3, 1},
    {scenes::kElevatorRoom, kInfo, 0, 6, 2},

    {scenes::kRoomP3, kTrigger, 0, 0, 1},
    {scenes::kRoomP3, kTrigger, 1, 1, 1},

    {scenes::kServerCorridor, kTrigger, 0, 0, 2},
    {scenes::kServerCorridor, kTrigger, 1, 1, 1},
    {scenes::kServerCorridor, kTrigger, 2, 2, 1},

    {scenes::kMachineRoom, kTrigger, 0, 0, 1},
    {scenes::kMachineRoom, kTrigger, 1, 1, 2},
    {scenes::kMachineRoom, kTrigger, 2, 2, 1},
    {scenes::kMachineRoom, kTrigger, 3, 3, 3},

    {scenes::kFinale, kTrigger, 0, 0, 2},
    {scenes::kFinale, kTrigger, 1, 1, 1},
    {scenes::kFinale, kTrigger, 2, 2, 2},
    {scenes::kFinale, kTrigger, 3, 3, 4},
};
}  // namespace

std::span<const LanguageController::LinesRow> LanguageController::linesRows() { return kLinesRows; }

void LanguageController::awake() {
    // A game that is already set skips everything below, including the first filling of the texts.
    if (game) return;
    game = Game::find(engine());
    if (!game) return;
    game->language = this;
    // With a stored choice the language is loaded; without one verifyLanguageFirstTime runs first
    // and the result is saved at the end. Both branches deal with the language before the texts
    // are filled in.
    if (engine().settings().hasKey(Game::StorageLanguage)) {
        game->loadLanguage();
        updateTextByCurrentLanguage();
    } else {
        game->verifyLanguageFirstTime();
        updateTextByCurrentLanguage();
        game->saveLanguage();
    }
}

// Runs its body once per controller, so paths added to bilingualTexts later are not read. Both
// vectors get the size of bilingualTexts, which lets entries check an index against one of them
// and use it on all three.
void LanguageController::loadAssets() {
    if (assetsLoaded_) return;
    assetsLoaded_ = true;
    assets_.resize(bilingualTexts.size());
    assetLoaded_.assign(bilingualTexts.size(), false);
    // An empty path is a slot whose texts the scene does not have yet.
    for (std::size_t i = 0; i < bilingualTexts.size(); ++i)
        if (!bilingualTexts[i].empty()) assetLoaded_[i] = loadBilingualText(engine(), bilingualTexts[i], assets_[i]);
}

std::string LanguageController::reportPrefix() const {
    return "LanguageController (scene \"" + engine().activeSceneName() + "\"): ";
}

// The whole message is the key, so the same gap in Portuguese and in English gives two warnings,
// while switching back and forth adds no more.
void LanguageController::reportOnce(const std::string& message) {
    if (reported_.insert(message).second) engine().log().warning(message);
}

// The returned pointer leads into assets_, which is not resized after loadAssets, so it stays
// valid while a row is applied. Any language other than English gets the Portuguese list.
const std::vector<std::string>* LanguageController::entries(int asset, const std::string& place) {
    // The sign is tested first because a negative number cast to size_t would become a huge one.
    if (asset < 0 || std::size_t(asset) >= assets_.size() || bilingualTexts[asset].empty()) {
        reportOnce(reportPrefix() + place + " takes text asset " + std::to_string(asset) +
                   ", which the scene does not have");
        return nullptr;
    }
    if (!assetLoaded_[asset]) return nullptr;  // the loader has said what is wrong with the file
    const BilingualText& text = assets_[asset];
    return game->gameLanguage == Game::GameLanguage::English ? &text.EN_texts : &text.BR_texts;
}

namespace {
// Only the end of a report: the callers put the scene and the target in front of it.
std::string noEntry(const std::string& file, int asset, bool english, std::size_t entry) {
    return "text asset " + std::to_string(asset) + " (" + file + ") has no " + (english ? "English" : "Portuguese") +
           " entry " + std::to_string(entry) + "; the text stays as it was";
}
}  // namespace

// Labels and entries advance in step, and each label is checked by itself, so one gap does not
// stop the rest. For labels 11-15 with entries from 11, a list of 14 entries fills labels 11 to 13
// and reports 14 and 15.
void LanguageController::applyUiTexts(const UiTextRow& row) {
    const auto* texts = entries(row.asset, "UI texts " + std::to_string(row.firstLabel) + "-" +
                                               std::to_string(row.lastLabel));
    if (!texts) return;
    const bool english = game->gameLanguage == Game::GameLanguage::English;
    for (int label = row.firstLabel, entry = row.firstEntry; label <= row.lastLabel; ++label, ++entry) {
        engine::Text* t = std::size_t(label) < Dialogues.size() ? Dialogues[label].get() : nullptr;
        const std::string place = "UI text " + std::to_string(label);
        // The label is tested before the entry because the entry's report uses the label's object
        // for its path.
        if (!t) reportOnce(reportPrefix() + place + " is missing from Dialogues");
        else if (std::size_t(entry) >= texts->size())
            reportOnce(reportPrefix() + place + " (" + t->gameObject().path() + "): " +
                       noEntry(bilingualTexts[row.asset], row.asset, english, std::size_t(entry)));
        else t->setText((*texts)[entry]);
    }
}

// Changes the strings held by the trigger or info text, not what is on screen. A narration that
// IntroTextHandler has already queued keeps its old language, since it works on a copy.
void LanguageController::applyLines(const LinesRow& row) {
    const bool isTrigger = row.kind == LinesRow::Kind::DialogueTrigger;
    std::string place = std::string(isTrigger ? "dialogue trigger " : "info text ") + std::to_string(row.index);
    engine::Component* target = nullptr;
    // Points into the target's own list. The loop below only assigns to existing elements, so the
    // pointer stays good throughout.
    std::vector<std::string>* lines = nullptr;
    if (isTrigger && std::size_t(row.index) < dialogueTriggers.size()) {
        if (DialogueTrigger* t = dialogueTriggers[row.index].get()) {
            target = t;
            lines = &t->dialogue.sentences;
        }
    } else if (!isTrigger && std::size_t(row.index) < infoTexts.size()) {
        if (InfoTextHandler* h = infoTexts[row.index].get()) {
            target = h;
            lines = &h->info.Text;
        }
    }
    if (!target) {
        reportOnce(reportPrefix() + place + " is missing from " + (isTrigger ? "dialogueTriggers" : "infoTexts"));
        return;
    }
    // The object's path is added once the target is known, so the later reports can name it.
    place += " (\"" + target->gameObject().path() + "\")";
    const auto* texts = entries(row.asset, place);
    if (!texts) return;
    const bool english = game->gameLanguage == Game::GameLanguage::English;
    // The list is never made longer: a row of count 5 on a trigger with 3 sentences replaces
    // sentences 0 to 2 and reports 3 and 4. Sentences beyond count keep their text.
    for (std::size_t k = 0; k < std::size_t(row.count); ++k) {
        if (k >= lines->size())
            reportOnce(reportPrefix() + place + " has no " + (isTrigger ? "sentence " : "line ") + std::to_string(k) +
                       " for entry " + std::to_string(k) + " of text asset " + std::to_string(row.asset));
        else if (k >= texts->size())
            reportOnce(reportPrefix() + place + ": " + noEntry(bilingualTexts[row.asset], row.asset, english, k));
        else (*lines)[k] = (*texts)[k];
    }
}

void LanguageController::updateTextByCurrentLanguage() {
    if (!game) return;
    // Must come before the rows, since entries finds no asset while assets_ is still empty.
    loadAssets();
    const std::string& scene = engine().activeSceneName();
    for (const LinesRow& r : linesRows())
        if (r.scene == scene) applyLines(r);
    for (const UiTextRow& r : uiTextRows())
        if (r.scene == scene) applyUiTexts(r);
}

// The language arrives as an int because the header only declares Game and cannot name its nested
// enum; the cast is unchecked, so callers pass one of its values. The buttons come last, as they
// read the language from Game, and are left out when the scene flow or its button handler is not
// set.
void LanguageController::changeLanguage(int language) {
    if (!game) return;
    game->gameLanguage = static_cast<Game::GameLanguage>(language);
    game->saveLanguage();
    updateTextByCurrentLanguage();
    if (game->SceneManagement && game->SceneManagement->languageButtonHandler)
        game->SceneManagement->languageButtonHandler->updateButtonImageStatus();
}

// Taking no argument, these two can be registered by name in describe and called as operations.
void LanguageController::changeLanguageToBR() { changeLanguage(int(Game::GameLanguage::BrazilianPortuguese)); }
void LanguageController::changeLanguageToEN() { changeLanguage(int(Game::GameLanguage::English)); }

}  // namespace game
