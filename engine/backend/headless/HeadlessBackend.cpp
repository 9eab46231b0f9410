#include "engine/backend/headless/HeadlessBackend.hpp"

#include "engine/core/Engine.hpp"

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

}  // namespace engine
