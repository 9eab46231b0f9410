#pragma once
// The UI's event pass and queries: once per frame, before every component's update, the primary
// pointer's press and click go to the widget under it or else to the world object under it;
// buttons and sliders react to the same events.
//
/// Contracts:
/// - The target of a pointer event is the topmost raycast-target widget under the pointer
///   (canvases by sorting order, then the latest in hierarchy order), passed up to the nearest
///   enabled Selectable on it or above it within its canvas (an icon on a button presses the
///   button). With no widget there, it is the object the world picker finds under the pointer
///   (the camera module's: the collider under it through the main camera, on the camera's
///   event layers). A widget thus blocks the world.
/// - A press that lands on a widget is claimed for the UI in Input (pointerPressOnUI), so that
///   the world's readers of the pointer leave it alone for as long as it lasts, even when the
///   widget closed its panel in the very frame of the press.
/// - Going down, every enabled component of the target gets onPointerDown(). Going up over the
///   same target it went down on, they get onPointerClick(). A press and release within one
///   frame is a click too.
/// - The selectable a press lands on is pressed until the pointer goes up; it is told where the
///   pointer is in that frame and each frame after (a slider's drag).
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Canvas;
class Selectable;
class Widget;

class UiService : public EngineService {
public:
    explicit UiService(Engine& engine);
    static UiService& of(Engine& engine) { return engine.service<UiService>(); }

    /// The topmost raycast-target widget under a screen point, or null.
    Widget* raycast(Vec2 screenPoint);
    /// True when a raycast-target widget lies under the primary pointer.
    bool isPointerOverUI();
    /// The object pointer events at this screen point go to (see above), or null.
    GameObject* eventTargetAt(Vec2 screenPoint, Selectable** selectable = nullptr);

    /// Finds the world object under a screen point, for the pointer events no widget takes.
    /// The routing is the UI's; what lies under the pointer in the world is the camera's to
    /// say, so the camera module sets this (without one the world gets no pointer events).
    using WorldPicker = std::function<GameObject*(Vec2 screenPoint)>;
    void setWorldPicker(WorldPicker picker) { worldPicker_ = std::move(picker); }

    /// Every enabled widget below an enabled canvas, in drawing order (back to front).
    void collectWidgets(std::vector<Widget*>& out);

    Selectable* pressed() const;
    Selectable* selected() const;
    /// Null clears the selection.
    void setSelected(Selectable* selectable);
    /// A selectable going away stops being pressed or selected.
    void forget(Selectable& selectable);

    // Kept by the canvases themselves, from onEnable to onDisable.
    void add(Canvas& canvas);
    void remove(Canvas& canvas);

    // EngineService
    void beforeUpdate() override;
    void sceneUnloading() override;
    bool screenPointOf(const GameObject& object, Vec2& out) override;

private:
    enum class Kind : std::uint8_t { Other, Widget, Canvas };
    /// What a component is to the UI, known once per type: the walks below run every frame, and
    /// a dynamic_cast per component would be most of their cost.
    Kind kindOf(const Component& component);
    bool hasCanvas(const GameObject& object);
    void collectCanvases();
    void collectWidgetsBelow(GameObject& object, bool isCanvasRoot, std::vector<Widget*>& out);
    Widget* hitIn(GameObject& object, Vec2 point, const Rect& parentRect, bool isCanvasRoot);
    GameObject* worldTargetAt(Vec2 screenPoint);
    /// The object pointer events go to for a raycast result (`hit` null: the world's).
    GameObject* eventTargetOf(Widget* hit, Vec2 screenPoint, Selectable** selectable);
    void pointerDown(Vec2 point);
    void pointerUp(Vec2 point);

    Engine& engine_;
    std::vector<Ref<Canvas>> enabledCanvases_;  // in the order they were enabled
    std::vector<Canvas*> canvases_;             // drawing order; rebuilt for each query
    std::vector<std::pair<const std::type_info*, Kind>> kinds_;
    Ref<GameObject> pressTarget_;
    Ref<Selectable> pressed_;
    Ref<Selectable> selected_;
    WorldPicker worldPicker_;
};

}  // namespace engine
