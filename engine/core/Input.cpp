/*
 * Queues pointer, touch and key events and applies them in beginFrame, so that queued input does
 * not change the state in the middle of a frame. Held states last until a release; the down and up
 * edges last until the next beginFrame clears them. releaseAll bypasses the queue and sets its
 * edges at once.
 */
#include "engine/core/Input.hpp"

#include <string>

namespace engine {

// Matches exactly, including case, with "Back" and "Return" as second names. An unknown name
// leaves `out` untouched.
bool keyFromName(std::string_view name, Key& out) {
    static constexpr std::pair<std::string_view, Key> names[] = {
        {"Escape", Key::Escape}, {"Back", Key::Escape}, {"Space", Key::Space}, {"C", Key::C},
        {"Enter", Key::Enter},   {"Return", Key::Enter}, {"F11", Key::F11},    {"Alt", Key::Alt},
        {"Left", Key::Left},     {"Right", Key::Right}, {"Up", Key::Up},      {"Down", Key::Down},
        {"W", Key::W},           {"A", Key::A},         {"S", Key::S},        {"D", Key::D},
        {"Other", Key::Other},
    };
    for (auto [n, k] : names)
        if (n == name) {
            out = k;
            return true;
        }
    return false;
}

void Input::beginFrame() {
    pointerDown_ = pointerUp_ = false;
    anyKeyDown_ = false;
    // Most frames press and release no key: the key table is cleared only after one that did.
    if (keyEdges_)
        for (auto& k : keys_) k.down = k.up = false;
    keyEdges_ = false;
    // The count drops one frame after the lift, in step with touchEndedThisFrame_.
    if (touchEndedThisFrame_) touchCount_ = 0;
    touchEndedThisFrame_ = false;
    touchMovedThisFrame_ = false;
    // Began and Moved thus last one frame unless a new event sets them again.
    if (touching_) touchPhase_ = TouchPhase::Stationary;
    // Must follow the clearing above, or the new edges would be lost. A press and release queued
    // together leave both edges set and nothing held.
    for (const InputEvent& e : queued_) apply(e);
    queued_.clear();
}

void Input::queue(const InputEvent& e) { queued_.push_back(e); }

void Input::apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown: pointerPressed(e.position, e.asTouch); break;
        case InputEvent::Kind::PointerMove: pointerMoved(e.position); break;
        case InputEvent::Kind::PointerUp: pointerReleased(e.position); break;
        case InputEvent::Kind::KeyDown: keyPressed(e.key); break;
        case InputEvent::Kind::KeyUp: keyReleased(e.key); break;
    }
}

void Input::pointerPressed(Vec2 p, bool asTouch) {
    pointerPos_ = p;
    // A second press while held gives no new edge and keeps `pressOnUI_`.
    if (!pointerHeld_) {
        pointerDown_ = true;
        pressOnUI_ = false;
    }
    pointerHeld_ = true;
    if (asTouch) {
        touching_ = true;
        touchCount_ = 1;
        touchPhase_ = TouchPhase::Began;
    }
}

void Input::pointerMoved(Vec2 p) {
    pointerPos_ = p;
    // A move in the frame of the press updates the position but leaves Began in place, so readers
    // do not miss the start.
    if (touching_ && touchPhase_ != TouchPhase::Began) {
        touchPhase_ = TouchPhase::Moved;
        touchMovedThisFrame_ = true;
    }
}

void Input::pointerReleased(Vec2 p) {
    pointerPos_ = p;
    if (pointerHeld_) pointerUp_ = true;
    pointerHeld_ = false;
    if (touching_) {
        touching_ = false;
        touchPhase_ = TouchPhase::Ended;
        // The finger still counts in the frame it lifts, as on a phone.
        touchEndedThisFrame_ = true;
    }
}

void Input::keyPressed(Key k) {
    auto& s = keys_[idx(k)];
    // Repeated key-down events for a held key give no further edge.
    if (!s.held) {
        s.down = true;
        anyKeyDown_ = true;
        keyEdges_ = true;
    }
    s.held = true;
}

void Input::keyReleased(Key k) {
    auto& s = keys_[idx(k)];
    // A release without a press before it gives no up edge.
    if (s.held) s.up = keyEdges_ = true;
    s.held = false;
}

void Input::releaseAll() {
    for (auto& k : keys_) {
        if (k.held) k.up = keyEdges_ = true;
        k.held = false;
    }
    // Passes the last known position, so the pointer does not jump.
    if (pointerHeld_) pointerReleased(pointerPos_);
}

}  // namespace engine
