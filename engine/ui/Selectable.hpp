#pragma once
// The base of the widgets the pointer operates (buttons, sliders): interactable or not, pressed
// while the pointer that went down on it stays down, and selected, as on a desktop, from a click
// on it until another widget is selected.
#include "engine/ui/Widget.hpp"

namespace engine {

class Selectable : public Widget {
public:
    Selectable() { raycastTarget = true; }

    /// While false the widget still catches the pointer, but does nothing and cannot be selected.
    bool interactable = true;

    bool isPressed() const;
    bool isSelected() const;
    /// Makes this the selected widget (nothing while not interactable).
    void select();
    /// Selected or pressed, and interactable: the "selected" look.
    bool looksSelected() const { return interactable && (isPressed() || isSelected()); }

    /// The pointer that went down on this widget is at `screenPoint`: in the frame it went down
    /// and in every frame after while it stays down.
    virtual void pointerDragged(Vec2 screenPoint) {}

    void onPointerClick() override;
    void onDisable() override;
    static void describe(TypeBuilder<Selectable>& type);
};

}  // namespace engine
