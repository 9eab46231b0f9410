/*
 * Loads the menu scene in the background and reports the progress on screen. start() waits a
 * moment, then loadLevel() starts LoadAsync(), which passes the loader's progress to
 * showProgress() once a frame until the load is done. The slider and the text are each optional;
 * the load runs without them.
 */
#include "game/scenes/IntroGame.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(IntroGame)

void IntroGame::describe(engine::TypeBuilder<IntroGame>& type) {
    type.field("slider", &IntroGame::slider).field("text", &IntroGame::text).operation("loadLevel", &IntroGame::loadLevel);
}

void IntroGame::start() { startRoutine(delayedLoad(0.01f)); }

engine::Routine IntroGame::delayedLoad(float s) {
    co_await engine::seconds(s);
    loadLevel();
}

void IntroGame::loadLevel() { startRoutine(LoadAsync(std::string(scenes::kMenu))); }

// `level` is taken by value because the routine goes on after the caller's temporary string is
// gone.
engine::Routine IntroGame::LoadAsync(std::string level) {
    std::shared_ptr<engine::AsyncLoad> op = engine().loadSceneAsync(level);
    while (!op->isDone()) {
        showProgress(op->progress());
        co_await engine::nextFrame();
    }
}

std::string IntroGame::percentText(float p, bool decimalComma) {
    // 0.123456 becomes 1234.56, rounds to 1235 and ends as 12.35.
    double rounded = std::round(double(p) * 10000.0) / 10000.0 * 100.0;
    char buf[32];
    // Up to two decimals survive the rounding; drop trailing zeros as a number format would.
    std::snprintf(buf, sizeof buf, "%.2f", rounded);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The two printed decimals keep a point in the text, which stops the zero trimming there:
    // "100.00" shrinks to "100." and then "100", never to "1".
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (decimalComma)
        for (char& c : s)
            if (c == '.') c = ',';
    return s + "%";
}

void IntroGame::showProgress(float progress) {
    // Progress 0.9 counts as full, so 0.45 shows as 50% and anything above 0.9 stays at 100%.
    float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
    if (slider) slider->setValue(p);
    // The device's number format: a decimal comma where the system speaks Portuguese.
    bool comma = engine().platform().systemLanguage() == "Portuguese";
    if (text) text->setText(percentText(p, comma));
}

}  // namespace game
