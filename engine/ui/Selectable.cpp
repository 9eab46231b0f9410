// Pressed and selected states, kept by the UI service.
#include "engine/ui/Selectable.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/UiService.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Selectable)

void Selectable::describe(TypeBuilder<Selectable>& type) {
    type.base<Widget>().field("interactable", &Selectable::interactable).operation("select", &Selectable::select);
}

// The service holds the pressed and selected widget, and this object keeps no flag of its own, so
// the two cannot disagree.
bool Selectable::isPressed() const { return UiService::of(engine()).pressed() == this; }
bool Selectable::isSelected() const { return UiService::of(engine()).selected() == this; }

void Selectable::select() {
    if (interactable && isActiveAndEnabled()) UiService::of(engine()).setSelected(this);
}

void Selectable::onPointerClick() { select(); }

// The service is told on disabling, because its pressed and selected widgets are compared with
// this object by address.
void Selectable::onDisable() { UiService::of(engine()).forget(*this); }

}  // namespace engine
