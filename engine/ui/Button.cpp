// Button looks and click bindings.
#include "engine/ui/Button.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button)

void Button::describe(TypeBuilder<Button>& type) {
    type.base<Selectable>()
        .field("normalColor", &Button::normalColor)
        .field("selectedColor", &Button::selectedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("normalPicture", &Button::normalPicture)
        .field("selectedPicture", &Button::selectedPicture)
        .field("onClick", &Button::onClick)
        .operation("click", &Button::click);
}

void Button::onPointerClick() { click(); }

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    select();
    // A call may deactivate or remove this button (closing its panel, loading a scene): the
    // list itself lives until the end of the frame, and the remaining calls still run.
    for (std::size_t i = 0; i < onClick.size(); ++i)
        if (onClick[i]) onClick[i].invoke(engine());
}

Color Button::currentColor() const {
    if (!interactable) return disabledColor;
    return looksSelected() ? selectedColor : normalColor;
}

const std::string& Button::currentPicture() const {
    return looksSelected() && !selectedPicture.empty() ? selectedPicture : normalPicture;
}

}  // namespace engine
