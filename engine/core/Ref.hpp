#pragma once
// Weak references. Every scene object and component owns an anchor; a Ref shares the anchor and
// reads as empty once its target is removed, so nothing holds a dangling pointer across frames.
#include <memory>

namespace engine {

class Object;

/// Shared between an object and every reference to it. The object clears `target` when it dies.
struct Anchor {
    Object* target = nullptr;
};

/// The common base of scene objects and components: only what references need.
class Object {
public:
    Object() : anchor_(std::make_shared<Anchor>(Anchor{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { anchor_->target = nullptr; }

    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

protected:
    /// Makes every reference to this object read as empty from now on.
    void severReferences() { anchor_->target = nullptr; }

private:
    std::shared_ptr<Anchor> anchor_;
};

/// A weak reference to a scene object or component of type T.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) anchor_ = static_cast<const Object*>(target)->anchor();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or nullptr once it has been removed.
    T* get() const {
        if (!anchor_ || !anchor_->target) return nullptr;
        return static_cast<T*>(anchor_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { anchor_.reset(); }

private:
    std::shared_ptr<Anchor> anchor_;
};

}  // namespace engine
