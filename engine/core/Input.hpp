#pragma once
// This frame's pointer, touch and key state. The backend feeds raw events between frames;
// `beginFrame` turns them into went-down / held / went-up for exactly one frame each.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

enum class Key : std::uint8_t {
    Escape, Space, C, Enter, F11, Alt, Left, Right, Up, Down, W, A, S, D, Other, Count
};

/// Parses a key name as written in automation scripts ("Escape", "Space", "C", ...).
bool keyFromName(std::string_view name, Key& out);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// A raw input event, as a backend or an automation script delivers it.
struct InputEvent {
    enum class Kind : std::uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp } kind;
    Vec2 position{};  // screen pixels, origin bottom left
    Key key = Key::Other;
    bool asTouch = false;  // a finger rather than the mouse
};

class Input {
public:
    // --- read by components ---
    /// The primary pointer (left mouse button or first finger) went down this frame.
    bool pointerDown() const { return pointerDown_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUp_; }
    /// The press now under way (or ending this frame) landed on a UI widget, as the UI's event
    /// pass found it when the press began. The world does not act on such a press, even when the
    /// widget is gone by the time a component asks (a button that closes its own panel).
    bool pointerPressOnUI() const { return pressOnUI_ && (pointerDown_ || pointerHeld_ || pointerUp_); }
    /// Pointer position in screen pixels, origin at the bottom left.
    Vec2 pointerPosition() const { return pointerPos_; }
    /// Fingers on the screen this frame (0 with a mouse).
    int touchCount() const { return touchCount_; }
    TouchPhase touchPhase() const { return touchPhase_; }

    bool keyDown(Key k) const { return keys_[idx(k)].down; }
    bool keyHeld(Key k) const { return keys_[idx(k)].held; }
    bool keyUp(Key k) const { return keys_[idx(k)].up; }
    bool anyKeyDown() const { return anyKeyDown_; }

    // --- written by backends ---
    /// Starts a new frame: edges of the previous frame are cleared, then queued events apply.
    void beginFrame();
    /// Queues an event for the start of the next frame (automation scripts, tests).
    void queue(const InputEvent& e);
    void apply(const InputEvent& e);
    void pointerPressed(Vec2 screenPos, bool asTouch);
    void pointerMoved(Vec2 screenPos);
    void pointerReleased(Vec2 screenPos);
    void keyPressed(Key k);
    void keyReleased(Key k);
    /// Written by the UI's event pass when a press lands on a widget; the next press clears it.
    void claimPointerPressForUI() { pressOnUI_ = true; }
    /// Forgets everything held (window lost focus).
    void releaseAll();

private:
    std::vector<InputEvent> queued_;
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    struct KeyState {
        bool down = false, held = false, up = false;
    };
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    bool anyKeyDown_ = false;
    bool keyEdges_ = false;  // some key went down or up since the last beginFrame
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    bool pressOnUI_ = false;
    bool touching_ = false;
    bool touchEndedThisFrame_ = false;
    bool touchMovedThisFrame_ = false;
    Vec2 pointerPos_{};
    int touchCount_ = 0;
    TouchPhase touchPhase_ = TouchPhase::Ended;
};

}  // namespace engine
