// The UI event pass: hit tests over the canvases, press and click dispatch, selection.
#include "engine/ui/UiService.hpp"

#include <algorithm>

#include "engine/camera/Camera.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Widget.hpp"

namespace engine {

namespace {

// Sends a pointer callback to every enabled component of the target. A callback may remove or
// deactivate the object; the rest then get nothing.
void send(const Ref<GameObject>& target, void (Component::*callback)()) {
    for (std::size_t i = 0;; ++i) {
        GameObject* o = target.get();
        if (!o || !o->activeInHierarchy() || i >= o->componentCount()) return;
        Component& c = o->component(i);
        if (c.isActiveAndEnabled()) (c.*callback)();
    }
}

void collectCanvasesBelow(GameObject& o, std::vector<Canvas*>& out) {
    if (o.isRemoved() || !o.activeInHierarchy()) return;
    if (Canvas* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) out.push_back(c);
    for (std::size_t i = 0; i < o.childCount(); ++i) collectCanvasesBelow(o.child(i), out);
}

// Widgets in drawing order: an object's own widgets, then its children's. Nested canvases are
// walked on their own.
void collectWidgetsBelow(GameObject& o, bool isCanvasRoot, std::vector<Widget*>& out) {
    if (o.isRemoved() || !o.activeInHierarchy()) return;
    if (!isCanvasRoot && o.getComponent<Canvas>()) return;
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (auto* w = dynamic_cast<Widget*>(&o.component(i)); w && w->isActiveAndEnabled()) out.push_back(w);
    for (std::size_t i = 0; i < o.childCount(); ++i) collectWidgetsBelow(o.child(i), false, out);
}

}  // namespace

UiService::UiService(Engine& engine) : engine_(engine) {}

void UiService::collectCanvases() {
    canvases_.clear();
    for (std::size_t i = 0; i < engine_.rootCount(); ++i) collectCanvasesBelow(engine_.root(i), canvases_);
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void UiService::collectWidgets(std::vector<Widget*>& out) {
    out.clear();
    collectCanvases();
    for (Canvas* c : canvases_) collectWidgetsBelow(c->gameObject(), true, out);
}

// The reverse of drawing order: children (last first) above their parent's own widgets.
Widget* UiService::hitIn(GameObject& o, Vec2 p, bool isCanvasRoot) {
    if (o.isRemoved() || !o.activeInHierarchy()) return nullptr;
    if (!isCanvasRoot && o.getComponent<Canvas>()) return nullptr;
    for (std::size_t i = o.childCount(); i-- > 0;)
        if (Widget* w = hitIn(o.child(i), p, false)) return w;
    for (std::size_t i = o.componentCount(); i-- > 0;) {
        auto* w = dynamic_cast<Widget*>(&o.component(i));
        if (w && w->raycastTarget && w->isActiveAndEnabled() && w->screenRect().contains(p)) return w;
    }
    return nullptr;
}

Widget* UiService::raycast(Vec2 p) {
    collectCanvases();
    for (std::size_t i = canvases_.size(); i-- > 0;)
        if (Widget* w = hitIn(canvases_[i]->gameObject(), p, true)) return w;
    return nullptr;
}

bool UiService::isPointerOverUI() { return raycast(engine_.input().pointerPosition()) != nullptr; }

GameObject* UiService::eventTargetAt(Vec2 p, Selectable** selectable) {
    if (selectable) *selectable = nullptr;
    Widget* hit = raycast(p);
    if (!hit) return worldTargetAt(p);
    for (GameObject* o = &hit->gameObject(); o; o = o->parent()) {
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            auto* s = dynamic_cast<Selectable*>(&o->component(i));
            if (s && s->isActiveAndEnabled()) {
                if (selectable) *selectable = s;
                return o;
            }
        }
        if (o->getComponent<Canvas>()) break;
    }
    return &hit->gameObject();
}

GameObject* UiService::worldTargetAt(Vec2 p) {
    Camera* cam = Camera::main(engine_);
    if (!cam) return nullptr;
    Collider* hit = PhysicsWorld::of(engine_).pick(cam->screenToWorld(p).xy(), cam->eventLayerMask());
    return hit ? &hit->gameObject() : nullptr;
}

Selectable* UiService::pressed() const { return pressed_.get(); }
Selectable* UiService::selected() const { return selected_.get(); }
void UiService::setSelected(Selectable* selectable) { selected_ = selectable; }

void UiService::forget(Selectable& s) {
    if (pressed_ == &s) pressed_.reset();
    if (selected_ == &s) selected_.reset();
}

void UiService::beforeUpdate() {
    Input& in = engine_.input();
    Vec2 p = in.pointerPosition();
    if (in.pointerDown()) pointerDown(p);
    else if (in.pointerHeld())
        if (Selectable* s = pressed_.get()) s->pointerDragged(p);
    if (in.pointerUp()) pointerUp(p);
}

void UiService::pointerDown(Vec2 p) {
    Selectable* selectable = nullptr;
    GameObject* target = eventTargetAt(p, &selectable);
    pressTarget_ = target;
    pressed_ = selectable && selectable->interactable ? selectable : nullptr;
    if (!target) return;
    send(pressTarget_, &Component::onPointerDown);
    if (Selectable* s = pressed_.get(); s && s->isActiveAndEnabled()) s->pointerDragged(p);
}

void UiService::pointerUp(Vec2 p) {
    // Where it let go counts for a drag too.
    if (Selectable* s = pressed_.get(); s && s->isActiveAndEnabled()) s->pointerDragged(p);
    Ref<GameObject> pressed = pressTarget_;
    pressTarget_.reset();
    pressed_.reset();
    if (!pressed) return;
    if (eventTargetAt(p) == pressed.get()) send(pressed, &Component::onPointerClick);
}

void UiService::sceneUnloading() {
    pressTarget_.reset();
    pressed_.reset();
}

bool UiService::screenPointOf(const GameObject& object, Vec2& out) {
    if (!object.activeInHierarchy()) return false;
    Widget* w = object.getComponent<Widget>();
    Canvas* c = w ? w->canvas() : nullptr;
    if (!c || !c->isActiveAndEnabled()) return false;
    out = w->screenRect().center();
    return true;
}

}  // namespace engine
