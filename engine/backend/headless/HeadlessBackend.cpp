/*
 * Replays queued window events into the engine and, on request, collects the frame's draw list,
 * which can then be searched by object path. pollEvents() empties the queue once it has handed the
 * events over, and drawnSprite() reads whatever list present() last collected.
 */
#include "engine/backend/headless/HeadlessBackend.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine {

void HeadlessBackend::pollEvents(Engine& engine) {
    for (WindowEvent e : window_) {
        switch (e) {
            case WindowEvent::FocusLost: engine.setWindowFocused(false); break;
            case WindowEvent::FocusGained: engine.setWindowFocused(true); break;
            case WindowEvent::Hidden: engine.setWindowVisible(false); break;
            case WindowEvent::Shown: engine.setWindowVisible(true); break;
        }
    }
    window_.clear();
}

void HeadlessBackend::present(Engine& engine) {
    if (keepDrawList_) drawList_.collect(engine);
}

const DrawItem* HeadlessBackend::drawnSprite(const Engine& engine, std::string_view path) const {
    const GameObject* o = engine.find(path);
    if (!o) return nullptr;
    // The path is resolved now but the list dates from the last collected frame, so an object with
    // no sprite in it gives null.
    for (const DrawItem& item : drawList_.items())
        if (item.kind == DrawItem::Kind::Sprite && &item.sprite().gameObject() == o) return &item;
    return nullptr;
}

}  // namespace engine
