#pragma once
// No window: input arrives through Input::queue (automation scripts, tests) and every frame
// lasts exactly the same real time, so every run of the same script is identical. What a window
// would report about itself (focus, being minimised) is queued here the same way.
#include <vector>

#include "engine/core/Backend.hpp"

namespace engine {

class HeadlessBackend : public Backend {
public:
    enum class WindowEvent { FocusLost, FocusGained, Hidden, Shown };

    explicit HeadlessBackend(Vec2 screenSize, double frameSeconds = 1.0 / 60.0)
        : size_(screenSize), frameSeconds_(frameSeconds) {}

    /// Delivered at the start of the next frame, in order, as a window's events would be.
    void queueWindowEvent(WindowEvent e) { window_.push_back(e); }

    void pollEvents(Engine& engine) override;
    Vec2 screenSize() const override { return size_; }
    double frameDuration() override { return frameSeconds_; }

private:
    Vec2 size_;
    double frameSeconds_;
    std::vector<WindowEvent> window_;
};

}  // namespace engine
