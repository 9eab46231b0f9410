#pragma once
// The base of every behaviour. The engine calls the virtual callbacks below at fixed points of
// the frame; inactive objects and disabled components get none of the per-frame ones.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;
template <class T> class TypeBuilder;

/// The registered type of a C++ type, or null: TypeRegistry::find for the code that only looks
/// components up and needs no type table.
const TypeInfo* registeredType(std::type_index type);

/// Which per-frame callbacks a component type overrides, so the frame skips the others (and
/// whether it hears trigger stays, sent to every pair every step).
enum CallbackFlags : std::uint8_t {
    kFixedUpdateCallback = 1,
    kUpdateCallback = 2,
    kLateUpdateCallback = 4,
    kTriggerStayCallback = 8,
    kEveryCallback = 15
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    /// The registered type (null for a type that was never registered).
    const TypeInfo* typeInfo() const { return type_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, not removed, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool isRemoved() const { return removed_; }

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInParent() const;
    template <class T> T* getComponentInChildren() const;

    /// Starts a timed routine owned by this component. See Routine.hpp for the contract.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // --- callbacks, in frame order ---
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onCollisionExit(const Collision& collision) {}
    /// The primary pointer went down on this object's collider or UI widget.
    virtual void onPointerDown() {}
    /// The primary pointer went down and then up on this object's collider or UI widget.
    virtual void onPointerClick() {}

    /// The callbacks of CallbackFlags that T declares itself (or inherits from a class other
    /// than Component), found at compile time.
    template <class T>
    static constexpr std::uint8_t callbacksOf() {
        using Own = void (Component::*)();
        using OwnContact = void (Component::*)(Collider&);
        return (std::is_same_v<decltype(&T::fixedUpdate), Own> ? 0 : kFixedUpdateCallback) |
               (std::is_same_v<decltype(&T::update), Own> ? 0 : kUpdateCallback) |
               (std::is_same_v<decltype(&T::lateUpdate), Own> ? 0 : kLateUpdateCallback) |
               (std::is_same_v<decltype(&T::onTriggerStay), OwnContact> ? 0 : kTriggerStayCallback);
    }
    std::uint8_t callbacks() const { return callbacks_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneBuilder;
    friend class RoutineScheduler;
    friend struct RoutineEntry;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableSent_ = false;  // onEnable delivered and onDisable not yet
    bool removed_ = false;
    // The frame's test for the per-frame callbacks: started, enabled, not removed, and the object
    // active and not removed. Kept by every change of those, so that the frame reads one flag.
    bool ticks_ = false;
    void updateTicks();
    std::uint32_t routines_ = 0;  // started and not yet ended: most components have none to stop
    std::uint8_t callbacks_ = kEveryCallback;
};

}  // namespace engine

#include "engine/core/GameObject.hpp"

namespace engine {
// Inline: behaviours ask for their object's transform and the engine all the time.
inline Transform& Component::transform() const { return owner_->transform(); }
inline Engine& Component::engine() const { return owner_->engine(); }
// Inline: the frame asks it of every component in every pass.
inline bool Component::isActiveAndEnabled() const {
    return !removed_ && enabled_ && owner_ && owner_->activeInHierarchy() && !owner_->isRemoved();
}
inline void Component::updateTicks() { ticks_ = started_ && isActiveAndEnabled(); }
template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <class T> T* Component::getComponentInParent() const { return owner_->getComponentInParent<T>(); }
template <class T> T* Component::getComponentInChildren() const { return owner_->getComponentInChildren<T>(); }
}  // namespace engine
