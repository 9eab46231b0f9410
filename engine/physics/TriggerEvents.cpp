#include "engine/physics/TriggerEvents.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(TriggerEvents)

void TriggerEvents::describe(TypeBuilder<TriggerEvents>& type) {
    type.field("tagFilter", &TriggerEvents::tagFilter)
        .field("onEnter", &TriggerEvents::onEnter)
        .field("onExit", &TriggerEvents::onExit)
        .field("inside", &TriggerEvents::inside);
}

bool TriggerEvents::accepts(Collider& other) const {
    if (tagFilter.empty()) return true;
    // A collider on a child that hangs on the tagged object's body (a hit box) counts as the object.
    GameObject* o = &other.gameObject();
    if (Rigidbody2D* body = other.attachedBody()) o = &body->gameObject();
    return o->compareTag(tagFilter) || other.gameObject().compareTag(tagFilter);
}

void TriggerEvents::onTriggerEnter(Collider& other) {
    if (!accepts(other)) return;
    if (inside++ > 0) return;  // a second collider of the same kind is already in
    for (auto& c : onEnter) c.invoke(engine());
}

void TriggerEvents::onTriggerExit(Collider& other) {
    if (!accepts(other) || inside == 0) return;
    if (--inside > 0) return;
    for (auto& c : onExit) c.invoke(engine());
}

}  // namespace engine
