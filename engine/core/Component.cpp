/*
 * Turns changes of the enabled flag into paired onEnable and onDisable calls, and passes routines
 * to the engine's scheduler under their owning component.
 */
#include "engine/core/Component.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

Component::~Component() = default;

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : "Component"; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    updateTicks();
    // Before awake, or under an inactive object, only the flag and ticks_ change.
    if (removed_ || !owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (enabled && !enableSent_) {
        // Set before the callback, so that disabling again inside onEnable still delivers
        // onDisable.
        enableSent_ = true;
        onEnable();
        // Toggling twice before the first start queues it twice; runStarts skips the repeat
        // through started_.
        if (!started_) engine().queueStart(*this);
    } else if (!enabled && enableSent_) {
        enableSent_ = false;
        onDisable();
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    // A routine needs a live, active owner; otherwise it would never be resumed or stopped.
    if (removed_ || !owner_ || !owner_->activeInHierarchy()) return {};
    return engine().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) { engine().routines().stop(handle); }

void Component::stopAllRoutines() { engine().routines().stopAll(*this); }

}  // namespace engine
