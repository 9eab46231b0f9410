#pragma once
// No window: input arrives through Input::queue (automation scripts, tests) and every frame
// lasts exactly the same real time, so every run of the same script is identical. What a window
// would report about itself (focus, being minimised) is queued here the same way.
//
// It draws nothing, but on request it keeps what a window would paint: each frame's draw list,
// with every sprite's material look, for tests to read.
#include <string_view>
#include <vector>

#include "engine/core/Backend.hpp"
#include "engine/render/DrawList.hpp"

namespace engine {

class HeadlessBackend : public Backend {
public:
    enum class WindowEvent { FocusLost, FocusGained, Hidden, Shown };

    explicit HeadlessBackend(Vec2 screenSize, double frameSeconds = 1.0 / 60.0)
        : size_(screenSize), frameSeconds_(frameSeconds) {}

    /// Delivered at the start of the next frame, in order, as a window's events would be.
    void queueWindowEvent(WindowEvent e) { window_.push_back(e); }

    void pollEvents(Engine& engine) override;
    /// Collects the frame's draw list when asked to keep it.
    void present(Engine& engine) override;
    Vec2 screenSize() const override { return size_; }
    double frameDuration() override { return frameSeconds_; }

    void keepDrawList(bool keep) { keepDrawList_ = keep; }
    /// What the last frame would have painted (empty unless kept).
    const DrawList& drawList() const { return drawList_; }
    /// The item of the first sprite on the object at `path` in the last frame, or null.
    const DrawItem* drawnSprite(const Engine& engine, std::string_view path) const;

private:
    bool keepDrawList_ = false;
    DrawList drawList_;
    Vec2 size_;
    double frameSeconds_;
    std::vector<WindowEvent> window_;
};

}  // namespace engine
