/*
 * Takes the visible world rectangle from the main camera, or a default one around the origin, and
 * derives the pixel scales that toScreen multiplies by.
 */
#include "engine/backend/sdl/WorldView.hpp"

#include <algorithm>

#include "engine/camera/Camera.hpp"

namespace engine {

namespace {
constexpr float kDefaultHalfHeight = 5;  // what a camera shows by default
}

WorldView WorldView::of(Engine& engine, Vec2 screen) {
    WorldView v;
    v.screen = {std::max(1.0f, screen.x), std::max(1.0f, screen.y)};
    if (Camera* cam = Camera::main(engine)) {
        Rect r = cam->viewRect();
        v.min = r.min;
        v.max = r.max;
    } else {
        float hh = kDefaultHalfHeight, hw = hh * v.screen.x / v.screen.y;
        v.min = {-hw, -hh};
        v.max = {hw, hh};
    }
    // The floor keeps both divisions finite for an empty rectangle; 1280 pixels over 16 units give
    // sx = 80.
    float w = std::max(1e-4f, v.max.x - v.min.x), h = std::max(1e-4f, v.max.y - v.min.y);
    v.sx = v.screen.x / w;
    v.sy = v.screen.y / h;
    return v;
}

}  // namespace engine
