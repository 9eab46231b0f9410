#pragma once
// A panel: an image used as the backdrop and container of other widgets (menus, the pause
// window, the dialogue box). Shown and hidden by activating its object.
#include "engine/ui/Image.hpp"

namespace engine {

class Panel : public Image {
public:
    Panel() { color = Color{1, 1, 1, 0.39f}; }

    static void describe(TypeBuilder<Panel>& type);
};

}  // namespace engine
