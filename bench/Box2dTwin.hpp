#pragma once
// The reference level stepped by Box2D alone, without our engine: the yardstick our frame is
// measured against. Box2D's own sensors stand in for the triggers. No Box2D type leaks out.
#include <memory>

namespace reference_level {

class Box2dTwin {
public:
    /// With `sensors`, the trigger zones and cones are Box2D sensors; without, they are left
    /// out and only the solid bodies are stepped (the least any engine over Box2D can cost).
    explicit Box2dTwin(bool sensors = true);
    ~Box2dTwin();
    /// One frame of 1/60 s: the physics steps due (0.02 s each), each after the walkers set
    /// their velocity, as the scene's scripts do.
    void frame();
    /// Sensor contacts touching now (a check that the twin does the sensors' work).
    int touchingSensors() const;

private:
    struct World;
    std::unique_ptr<World> world_;
};

}  // namespace reference_level
