#pragma once
// The background loader between the splash and the menu: loads the menu in the background and
// shows how far it got on a slider and as a percentage.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
class AsyncLoad;
class Slider;
class Text;
}  // namespace engine

namespace game {

class IntroGame : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> text;

    void start() override;
    void loadLevel();
    /// Shows a load progress (0..0.9 while loading) on the slider and the text.
    void showProgress(float progress);
    /// "50%" for 0.5: the fraction rounded to 4 decimals, times 100, with a decimal point or comma.
    static std::string percentText(float p, bool decimalComma);

    static void describe(engine::TypeBuilder<IntroGame>& type);

private:
    engine::Routine LoadAsync(std::string level);
    engine::Routine delayedLoad(float seconds);
};

}  // namespace game
