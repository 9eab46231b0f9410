#pragma once
// The player of a level walked back and forth by taps, as the frame benchmarks play a level.
#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "game/player/PlayerController.hpp"

namespace bench {

class TapWalk {
public:
    /// One frame; when the player stands, a tap four units to the other side of it first. True
    /// for a frame with a tap.
    bool frame(engine::Engine& e, game::PlayerController& player) {
        using State = game::PlayerController::PlayerState;
        bool tap = player.playerState == State::IDLE;
        if (tap) {
            engine::Vec2 at = player.transform().position().xy() + engine::Vec2{right_ ? 4.0f : -4.0f, 0};
            engine::Vec2 screen = engine::Camera::main(e)->worldToScreen(engine::Vec3{at, 0});
            e.input().queue({engine::InputEvent::Kind::PointerDown, screen});
            e.input().queue({engine::InputEvent::Kind::PointerUp, screen});
            right_ = !right_;
        }
        e.frame(1.0 / 60.0);
        return tap;
    }

private:
    bool right_ = true;
};

}  // namespace bench
