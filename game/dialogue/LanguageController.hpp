#pragma once
// Puts the texts of the chosen language into the scene: each scene's controller knows which of
// its labels take which entries of which text asset.
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {
class Text;
}

namespace game {

class Game;
class DialogueTrigger;
class InfoTextHandler;

/// A text asset: the same entries in Portuguese and in English (content/texts/...json).
struct BilingualText {
    std::string nameOfText;
    std::vector<std::string> BR_texts;
    std::vector<std::string> EN_texts;
};

class LanguageController : public engine::Component {
public:
    engine::Ref<Game> game;
    std::vector<engine::Ref<engine::Text>> Dialogues;
    std::vector<engine::Ref<DialogueTrigger>> dialogueTriggers;
    std::vector<engine::Ref<InfoTextHandler>> infoTexts;
    /// Content paths of the scene's text assets, in the order the scene's table expects.
    std::vector<std::string> bilingualTexts;

    /// Which labels of a scene's `Dialogues` take which entries of which of its `bilingualTexts`:
    /// labels firstLabel..lastLabel show entries firstEntry.. of asset `asset`, in order.
    struct UiTextRow {
        std::string_view scene;
        int firstLabel, lastLabel, asset, firstEntry;
    };
    /// Every scene's rows; a scene without rows is left alone.
    static std::span<const UiTextRow> uiTextRows();

    /// The first `count` sentences of `dialogueTriggers[index]`'s dialogue, or the first `count`
    /// lines of `infoTexts[index]`, take entries 0.. of `bilingualTexts[asset]`.
    struct LinesRow {
        enum class Kind { DialogueTrigger, InfoText };
        std::string_view scene;
        Kind kind;
        int index, asset, count;
    };
    static std::span<const LinesRow> linesRows();

    void awake() override;
    void updateTextByCurrentLanguage();
    void changeLanguageToBR();
    void changeLanguageToEN();

    /// Reads a text asset; false (logged, naming the file) when it is missing or malformed.
    static bool loadBilingualText(engine::Engine& engine, const std::string& path, BilingualText& out);

    static void describe(engine::TypeBuilder<LanguageController>& type);

private:
    void applyUiTexts(const UiTextRow& row);
    void applyLines(const LinesRow& row);
    /// The entries of the current language of asset `asset`, or null (reported, naming `place`)
    /// when the scene lacks that asset.
    const std::vector<std::string>* entries(int asset, const std::string& place);
    /// "LanguageController (scene "...")": the start of every report.
    std::string reportPrefix() const;
    /// Writes a warning once per scene load: a language switch runs the same rows again.
    void reportOnce(const std::string& message);
    void changeLanguage(int language);
    std::vector<BilingualText> assets_;
    std::vector<bool> assetLoaded_;
    bool assetsLoaded_ = false;
    std::set<std::string> reported_;
    void loadAssets();
};

}  // namespace game
