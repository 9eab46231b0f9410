#pragma once
// The small "saving" picture in a corner of the screen: it comes up when the save is handed to
// the file writer, stays while the file is not on disk yet and for at least `minSeconds` so that
// a player sees it, then fades out. It never catches a tap. Counted in real time, so a pause
// right after a save does not leave it standing.
#include "engine/core/Component.hpp"
#include "engine/storage/BackgroundWriter.hpp"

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
    engine::BackgroundWriter::TargetWatch saves_;  // of the save file
    float shownFor_ = 0;
    float alpha_ = 0;  // 0..1 of the fade
    void apply();
};

}  // namespace game
