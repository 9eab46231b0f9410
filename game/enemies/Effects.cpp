/*
 * Plays a one-shot effect on a pooled copy: the copy is taken, placed, turned and restarted, then
 * handed straight back with its own playing time as the delay. A caller should therefore not keep
 * the returned pointer beyond that time.
 */
#include "game/enemies/Effects.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/ObjectPool.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace game::effects {

namespace {
engine::ParticleSystem* particlesOf(const engine::GameObject& effect) {
    auto* p = effect.getComponent<engine::ParticleSystem>();
    if (!p && effect.childCount() > 0) p = effect.child(0).getComponent<engine::ParticleSystem>();
    return p;
}
}  // namespace

float length(const engine::GameObject& effect) {
    const engine::ParticleSystem* p = particlesOf(effect);
    // A duration of 1 s with a longest lifetime of 0.5 s gives 1.5 s, so the last particle emitted
    // can still fade.
    return p ? p->duration + p->longestLifetime() : 0.0f;
}

engine::GameObject* play(engine::Engine& e, std::string_view templateName, engine::Vec3 position, float rotation) {
    auto& pool = engine::ObjectPool::of(e);
    engine::GameObject* copy = pool.take(templateName, position);
    if (!copy) return nullptr;
    copy->transform().setRotation(rotation);
    if (engine::ParticleSystem* p = particlesOf(*copy)) {
        // A copy used before starts clean, whatever its particles did then.
        p->clear();
        p->stop();
        p->play();
    }
    pool.give(*copy, length(*copy));
    return copy;
}

}  // namespace game::effects
