// The UI event pass: hit tests over the canvases, press and click dispatch, selection.
#include "engine/ui/UiService.hpp"

#include <algorithm>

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

}  // namespace

UiService::UiService(Engine& engine) : engine_(engine) {}

void UiService::add(Canvas& canvas) {
    remove(canvas);
    enabledCanvases_.emplace_back(canvas);
}

void UiService::remove(Canvas& canvas) {
    std::erase_if(enabledCanvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &canvas; });
}

UiService::Kind UiService::kindOf(const Component& c) {
    // Keyed by the dynamic type's type_info object: the same object is the same type (a type
    // seen under two objects just takes two entries).
    const std::type_info* type = &typeid(c);
    for (auto& [t, kind] : kinds_)
        if (t == type) return kind;
    Kind kind = dynamic_cast<const Widget*>(&c)   ? Kind::Widget
                : dynamic_cast<const Canvas*>(&c) ? Kind::Canvas
                                                  : Kind::Other;
    kinds_.emplace_back(type, kind);
    return kind;
}

bool UiService::hasCanvas(const GameObject& o) {
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (!o.component(i).isRemoved() && kindOf(o.component(i)) == Kind::Canvas) return true;
    return false;
}

void UiService::collectCanvases() {
    canvases_.clear();
    for (const auto& ref : enabledCanvases_)
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled()) canvases_.push_back(c);
    // An insertion sort: stable, and unlike std::stable_sort it needs no buffer; there are few.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
}

// Widgets in drawing order: an object's own widgets, then its children's. Nested canvases are
// walked on their own.
void UiService::collectWidgetsBelow(GameObject& o, bool isCanvasRoot, std::vector<Widget*>& out) {
    if (o.isRemoved() || !o.activeInHierarchy()) return;
    if (!isCanvasRoot && hasCanvas(o)) return;
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.component(i);
        if (kindOf(c) == Kind::Widget && c.isActiveAndEnabled()) out.push_back(static_cast<Widget*>(&c));
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) collectWidgetsBelow(o.child(i), false, out);
}

void UiService::collectWidgets(std::vector<Widget*>& out) {
    out.clear();
    collectCanvases();
    for (Canvas* c : canvases_) collectWidgetsBelow(c->gameObject(), true, out);
}

// The reverse of drawing order: children (last first) above their parent's own widgets. The
// point is in canvas units; rectangles are laid out on the way down, each from its parent's, as
// Widget::rect() would find them.
Widget* UiService::hitIn(GameObject& o, Vec2 p, const Rect& parent, bool isCanvasRoot) {
    if (o.isRemoved() || !o.activeInHierarchy()) return nullptr;
    if (!isCanvasRoot && hasCanvas(o)) return nullptr;
    auto rectOf = [&](const Widget& w) { return isCanvasRoot ? parent : w.layoutIn(parent); };
    Rect childArea = parent;
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (kindOf(o.component(i)) == Kind::Widget) {
            childArea = rectOf(static_cast<Widget&>(o.component(i)));
            break;
        }
    for (std::size_t i = o.childCount(); i-- > 0;)
        if (Widget* w = hitIn(o.child(i), p, childArea, false)) return w;
    for (std::size_t i = o.componentCount(); i-- > 0;) {
        Component& c = o.component(i);
        if (c.isRemoved() || kindOf(c) != Kind::Widget) continue;
        auto& w = static_cast<Widget&>(c);
        if (w.raycastTarget && w.isActiveAndEnabled() && rectOf(w).contains(p)) return &w;
    }
    return nullptr;
}

Widget* UiService::raycast(Vec2 p) {
    collectCanvases();
    for (std::size_t i = canvases_.size(); i-- > 0;) {
        Canvas& c = *canvases_[i];
        if (Widget* w = hitIn(c.gameObject(), p / c.scale(), c.rect(), true)) return w;
    }
    return nullptr;
}

bool UiService::isPointerOverUI() { return raycast(engine_.input().pointerPosition()) != nullptr; }

GameObject* UiService::eventTargetAt(Vec2 p, Selectable** selectable) { return eventTargetOf(raycast(p), p, selectable); }

GameObject* UiService::eventTargetOf(Widget* hit, Vec2 p, Selectable** selectable) {
    if (selectable) *selectable = nullptr;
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

GameObject* UiService::worldTargetAt(Vec2 p) { return worldPicker_ ? worldPicker_(p) : nullptr; }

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
    Widget* hit = raycast(p);
    if (hit) engine_.input().claimPointerPressForUI();
    GameObject* target = eventTargetOf(hit, p, &selectable);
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
