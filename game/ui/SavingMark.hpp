#pragma once
// The small "saving" picture in a corner of the screen: it comes up when the save is handed to
// the file writer, stays while the file is not on disk yet and for at least `minSeconds` so that
// a player sees it, then fades out. It never catches a tap. Counted in real time, so a pause
// right after a save does not leave it standing.
#include <filesystem>

#include "engine/core/Component.hpp"

namespace engine {
class Image;
}

namespace game {

class SavingMark : public engine::Component {
public:
    float minSeconds = 0.8f;
    float fadeSeconds = 0.25f;
    /// One pulse of the picture's brightness while it shows, in seconds.
    float pulseSeconds = 0.9f;
    /// Whether the mark is up (also while it fades out).
    bool showing = false;

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<SavingMark>& type);

private:
    engine::Image* image_ = nullptr;
    float baseAlpha_ = 1;
    std::filesystem::path savePath_;
    std::size_t savesSeen_ = 0;
    std::size_t writesSeen_ = 0;  // of every file, so that most frames skip the lookup of ours
    float shownFor_ = 0;
    float alpha_ = 0;  // 0..1 of the fade
    void apply();
};

}  // namespace game
