#pragma once
// A scene object: name, tag, layer, active flag, transform, children and components.
// Objects are owned by the engine (roots) or by their parent (children).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class Engine;
class Component;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer, 0 to 31. A change takes effect on the object's colliders at once.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the object and, through it, its children. Deactivation sends
    /// onDisable and ends the routines of every component below; activation sends awake (the
    /// first time) and onEnable.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject& child(std::size_t i) const { return *children_[i]; }
    /// A direct child by name, or a path of names below this object ("Panel/Button").
    GameObject* findChild(std::string_view path) const;
    /// Moves the object under a new parent (null: a root), keeping its world position.
    void setParent(GameObject* parent);
    /// The path from the root, "Background/FXRedAlert".
    std::string path() const;

    template <class T, class... Args> T& addComponent(Args&&... args);
    /// Adds a component made elsewhere (the content loader). Sends awake if the object is active.
    Component& addComponent(std::unique_ptr<Component> component, const struct TypeInfo* type,
                            bool keepCallbacks = false);

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInParent() const;
    template <class T> T* getComponentInChildren() const;
    template <class T> void getComponentsInChildren(std::vector<T*>& out) const;
    std::size_t componentCount() const { return components_.size(); }
    Component& component(std::size_t i) const { return *components_[i]; }
    /// The first component whose registered type name is `typeName`.
    Component* findComponent(std::string_view typeName) const;

    /// True once the object has been removed (it lingers until the end of the frame).
    bool isRemoved() const { return removed_; }
    bool isLive() const { return live_; }
    bool keptAcrossLoads() const;

private:
    friend class Engine;
    friend class SceneBuilder;
    /// Recomputes activeInHierarchy below this object; collects the objects that changed.
    void collectActivation(bool parentActive, std::vector<GameObject*>& changed);
    /// The same into a list that lives on the stack while it is short (switching a shot on and
    /// off costs no allocation), then sends onEnable / onDisable to those that changed.
    void applyActivation();
    void setLive(bool live);
    void sendEnable();
    void sendDisable();
    /// The object became active or inactive, or was removed: its components' frame test follows.
    void updateComponentTicks();
    bool parentActive() const { return parent_ ? parent_->activeInHierarchy_ : true; }
    /// Every change of the parent goes through here, so that the transform's chain follows.
    void linkParent(GameObject* parent) {
        parent_ = parent;
        transform_.relink();
    }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // only ever true while live
    bool removed_ = false;
    bool live_ = false;  // attached to the engine's scene (staged objects are not)
    bool keepAcrossLoads_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/Component.hpp"

namespace engine {

template <class T> T* GameObject::getComponent() const {
    // Most lookups ask for the exact registered type: a pointer comparison finds it without the
    // cost of a dynamic_cast. Base types (and unregistered ones) take the general way.
    static const TypeInfo* const exact = registeredType(typeid(T));
    if (exact)
        for (auto& c : components_)
            if (c->typeInfo() == exact && !c->isRemoved()) return static_cast<T*>(c.get());
    for (auto& c : components_)
        if (!c->isRemoved())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T> T* GameObject::getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->getComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T> void GameObject::getComponentsInChildren(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (!c->isRemoved())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& c : children_) c->getComponentsInChildren(out);
}

template <class T, class... Args> T& GameObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    c->callbacks_ = Component::callbacksOf<T>();
    addComponent(std::move(c), registeredType(typeid(T)), true);
    return ref;
}
}  // namespace engine
