#pragma once
// No window: input arrives through Input::queue (automation scripts, tests) and every frame
// lasts exactly the same real time, so every run of the same script is identical.
#include "engine/backend/Backend.hpp"

namespace engine {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Vec2 screenSize, double frameSeconds = 1.0 / 60.0)
        : size_(screenSize), frameSeconds_(frameSeconds) {}

    void pollEvents(Engine&) override {}
    Vec2 screenSize() const override { return size_; }
    double frameDuration() override { return frameSeconds_; }

private:
    Vec2 size_;
    double frameSeconds_;
};

}  // namespace engine
