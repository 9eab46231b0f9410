#pragma once
// Copies of templates that come and go all the time (shots, hit sparks) kept for the next use
// instead of being built again: a copy given back is deactivated and handed out again, active,
// by the next take of its template. Its components see onDisable and onEnable, as when an object
// is switched off and on, and reset themselves there. Copies belong to the scene like any other
// object and go with it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.hpp"

namespace engine {

class ObjectPool : public EngineService {
public:
    explicit ObjectPool(Engine& engine) : engine_(engine) {}
    static ObjectPool& of(Engine& engine) { return engine.service<ObjectPool>(); }

    /// A copy of the template at a world position: the one given back longest ago, when there
    /// is one, else a new copy. Null (with the engine's logged error) for a missing template.
    GameObject* take(std::string_view templateName, Vec3 position);
    /// Deactivates a copy made by take and keeps it; after `delay` seconds of game time when
    /// above zero. Any other object is removed (after the delay), as Engine::destroy would.
    void give(GameObject& object, float delay = 0);
    /// Copies of the template waiting for a take.
    std::size_t idleCount(std::string_view templateName) const;
    /// Every copy made so far that still exists, idle or in use.
    std::size_t copyCount(std::string_view templateName) const;

    void endOfFrame() override;
    void sceneUnloading() override;

private:
    struct Copy {
        Ref<GameObject> object;
        std::size_t shelf = 0;
        Vec3 offset{};          // the template's own position, added to the point asked for
        bool idle = false;
        bool giving = false;    // given back with a delay that is not over
        double at = 0;          // when it went idle, or when its delayed give is due
    };
    int shelfOf(std::string_view templateName) const;
    Copy* copyOf(const GameObject& object);
    void putAway(Copy& copy);

    Engine& engine_;
    std::vector<std::string> shelves_;
    std::vector<Copy> copies_;
};

}  // namespace engine
