#pragma once
// Puts the texts of the chosen language into the scene: each scene's controller knows which of
// its labels take which entries of which text asset.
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

    void awake() override;
    void updateTextByCurrentLanguage();
    void changeLanguageToBR();
    void changeLanguageToEN();

    /// Reads a text asset; false (logged, naming the file) when it is missing or malformed.
    static bool loadBilingualText(engine::Engine& engine, const std::string& path, BilingualText& out);

    static void describe(engine::TypeBuilder<LanguageController>& type);

private:
    void applyUiTexts(int firstLabel, int lastLabel, int asset, int firstEntry);
    void changeLanguage(int language);
    std::vector<BilingualText> assets_;
    bool assetsLoaded_ = false;
    void loadAssets();
};

}  // namespace game
