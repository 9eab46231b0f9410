/*
 * Keeps the tree of scene objects and decides when their components get awake, onEnable and
 * onDisable. An object is active while it is live, not removed, switched on itself and below an
 * active parent. A change first recomputes that flag for the whole subtree and only then sends
 * callbacks, so each callback sees settled flags. Callbacks may change the tree again, which is
 * why the flags are tested anew around them. Ownership moves as a unique_ptr between a parent's
 * list and the engine.
 */
#include "engine/core/GameObject.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components first: they may still look at their object while they go.
    components_.clear();
    children_.clear();
}

void GameObject::setName(std::string name) {
    name_ = std::move(name);
    engine_->hierarchyChanged();  // lookups by name see the new one
}

void GameObject::setLayer(int layer) {
    // Clamped before the comparison, so setLayer(40) on an object in layer 31 changes nothing and
    // notifies nobody.
    layer = std::clamp(layer, 0, 31);
    if (layer == layer_) return;
    layer_ = layer;
    if (live_) engine_->notifyLayerChanged(*this);
}

// Sends no callbacks, only records the objects that changed, parents before children. It goes down
// even where this object did not change, since a child's own flags may have.
void GameObject::collectActivation(bool parentActive, std::vector<GameObject*>& changed) {
    bool now = live_ && parentActive && activeSelf_ && !removed_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        updateComponentTicks();
        changed.push_back(this);
    }
    for (auto& c : children_) c->collectActivation(now, changed);
}

void GameObject::updateComponentTicks() {
    for (auto& c : components_) c->updateTicks();
}

// Sets the flag through the subtree without touching activity; an activation walk has to follow,
// as in setParent.
void GameObject::setLive(bool live) {
    live_ = live;
    for (auto& c : children_) c->setLive(live);
}

namespace {
/// Objects whose activity changed, gathered before any callback runs: a handful on the stack,
/// more on the heap.
class ChangedObjects {
public:
    void push(GameObject* o) {
        // The first 16 go into the array; the seventeenth has index 16 and lands in more_[0],
        // which operator[] mirrors.
        if (count_ < kInline) inline_[count_] = o;
        else more_.push_back(o);
        ++count_;
    }
    std::size_t size() const { return count_; }
    GameObject* operator[](std::size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }

private:
    static constexpr std::size_t kInline = 16;
    GameObject* inline_[kInline] = {};
    std::vector<GameObject*> more_;
    std::size_t count_ = 0;
};

}  // namespace

void GameObject::applyActivation() {
    ChangedObjects changed;
    struct Walk {
        ChangedObjects& out;
        void operator()(GameObject& o, bool parentActive) const {
            bool now = o.live_ && parentActive && o.activeSelf_ && !o.removed_;
            if (now != o.activeInHierarchy_) {
                o.activeInHierarchy_ = now;
                o.updateComponentTicks();
                out.push(&o);
            }
            for (auto& c : o.children_) (*this)(*c, now);
        }
    };
    Walk{changed}(*this, parentActive());
    engine_->hierarchyChanged();
    for (std::size_t i = 0; i < changed.size(); ++i) {
        GameObject* o = changed[i];
        // Reads the flag again, because an earlier callback may have switched this object back.
        // `enableSent_` keeps the same callback from being sent twice in a row.
        if (o->activeInHierarchy_) o->sendEnable();
        else o->sendDisable();
    }
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Outside the live scene only the wish is stored; a later walk takes it into account.
    if (!live_ || removed_) return;
    applyActivation();
}

void GameObject::sendEnable() {
    // Index loop: awake may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!activeInHierarchy_) return;
        Component& c = *components_[i];
        if (c.removed_) continue;
        if (!c.awoken_) {
            // Set before the call, so that a nested activation from inside awake does not wake the
            // component twice.
            c.awoken_ = true;
            c.awake();
            // Awake may have switched the object off or removed the component. In the first case
            // the test at the top of the loop then ends the whole pass.
            if (!activeInHierarchy_ || c.removed_) continue;
        }
        if (c.enabled_ && !c.enableSent_) {
            c.enableSent_ = true;
            c.onEnable();
            if (!c.started_) engine_->queueStart(c);
        }
    }
}

void GameObject::sendDisable() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.enableSent_) {
            c.enableSent_ = false;
            c.onDisable();
        }
        // Runs even for a component that never got onEnable, and after onDisable, so routines
        // started in that callback end too.
        engine_->routines().stopAll(c);
    }
}

// Takes one name per round: "Panel/Button" finds "Panel", then looks for "Button" below it. The
// first match at each level is final, so a second "Panel" is not tried when the first has no
// "Button". An empty path gives null, not this object.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : at->children_)
            if (!c->removed_ && c->name_ == name) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

void GameObject::setParent(GameObject* parent) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // World values are read before the link changes, since they depend on the old parent.
    Vec3 worldPos = transform_.position();
    float worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();

    // Holds the object while it is in neither list; erasing the entry without this would destroy
    // it.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else {
        self = engine_->detach(*this);
        if (!self) return;  // a staged root is owned by its loader, not the scene
    }
    linkParent(parent);
    if (parent) parent->children_.push_back(std::move(self));
    else engine_->adoptRoot(std::move(self));
    engine_->hierarchyChanged();
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
    Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3{1, 1, 1};
    // A world scale of 6 under a parent scale of 2 becomes a local 3. A parent scale of 0 cannot
    // be divided out, so the world value is used as the local one.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_.setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});

    bool shouldBeLive = parent ? parent->live_ : live_;
    if (shouldBeLive != live_) setLive(shouldBeLive);
    if (!live_) return;
    applyActivation();
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Component& GameObject::addComponent(std::unique_ptr<Component> component, const TypeInfo* type,
                                    bool keepCallbacks) {
    Component& c = *component;
    c.owner_ = this;
    c.type_ = type;
    // The template addComponent has already filled in the callbacks from the concrete class and
    // passes true to keep them.
    if (type && !keepCallbacks) c.callbacks_ = type->callbacks;
    components_.push_back(std::move(component));
    // Awake waits for the activation pass that follows when the object goes live.
    if (!live_) return c;
    engine_->hierarchyChanged();
    if (activeInHierarchy_) {
        c.awoken_ = true;
        c.awake();
        // `enableSent_` is tested again because awake may have toggled the object and so already
        // enabled this component.
        if (activeInHierarchy_ && !c.removed_ && c.enabled_ && !c.enableSent_) {
            c.enableSent_ = true;
            c.onEnable();
            if (!c.started_) engine_->queueStart(c);
        }
    }
    return c;
}

Component* GameObject::findComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->removed_ && c->type_ && c->type_->isA(typeName)) return c.get();
    return nullptr;
}

bool GameObject::keptAcrossLoads() const {
    const GameObject* r = this;
    while (r->parent_) r = r->parent_;
    // Only the root's flag counts; one set on a child has no effect while it has a parent.
    return r->keepAcrossLoads_;
}

}  // namespace engine
