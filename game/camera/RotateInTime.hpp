#pragma once
// A steady turn, degrees per second about each of the object's own axes. The view is flat, so a
// turn about x or y shows as the object narrowing and widening (and mirroring past a quarter
// turn) on the other axis; a turn about z turns it on screen.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace game {

class RotateInTime : public engine::Component {
public:
    float speedX = 0;
    float speedY = 0;
    float speedZ = 0.5f;
    /// This frame's turn, in degrees.
    float deltaRotationX = 0;
    float deltaRotationY = 0;
    float deltaRotationZ = 0;

    void start() override;
    void update() override;

    /// The whole turn so far about x and y, in degrees.
    float rotationX() const { return rotationX_; }
    float rotationY() const { return rotationY_; }

    static void describe(engine::TypeBuilder<RotateInTime>& type);

private:
    engine::Vec3 baseScale_{1, 1, 1};
    float rotationX_ = 0, rotationY_ = 0;
};

}  // namespace game
