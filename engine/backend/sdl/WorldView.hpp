#pragma once
// What the main camera sees, as a mapping from world units to screen pixels with SDL's origin
// (top left). Without a camera the view is centred on the origin, 10 units high.
#include <SDL.h>

#include "engine/core/Math.hpp"

namespace engine {

class Engine;

struct WorldView {
    Vec2 min{}, max{};      // the visible world rectangle
    Vec2 screen{};          // pixels
    float sx = 1, sy = 1;   // pixels per world unit

    static WorldView of(Engine& engine, Vec2 screen);

    SDL_FPoint toScreen(Vec2 world) const { return {(world.x - min.x) * sx, (max.y - world.y) * sy}; }
    /// True when a world box overlaps the view.
    bool sees(Vec2 lo, Vec2 hi) const { return lo.x <= max.x && hi.x >= min.x && lo.y <= max.y && hi.y >= min.y; }
};

}  // namespace engine
