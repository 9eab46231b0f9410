#pragma once
// A shot: it flies level at its speed, shows a muzzle flash where it starts, trails behind, and
// on its first collision with anything but another shot plays its impact, hurts the player when
// a guard fired it and the player is hit, and goes. A shot that hits nothing goes once it has
// flown its range, so none lives for ever. Shots come from the object pool: a shot given back is
// launched afresh the next time it is taken.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/EnumNames.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Rigidbody2D;
}

namespace game {

class Game;

class ProjectileMoveScript : public engine::Component {
public:
    enum class CharacterTip { Player, Enemy, ParticlePlayer };
    ENGINE_MEMBER_ENUM_NAMES(CharacterTip, {"Player", 0}, {"Enemy", 1}, {"ParticlePlayer", 2})

    engine::Ref<Game> gameController;
    /// Life points taken from the player; the guard that fires sets it.
    int damage = 1;
    bool bounce = false;
    float bounceForce = 10;
    /// Units per second along x; 0 stops the shot.
    float speed = 10;
    /// In percent: 100 sends the muzzle flash straight, less scatters it.
    float accuracy = 100;
    /// Effect templates: where the shot starts, and where it hits.
    std::string muzzlePrefab, hitPrefab;
    /// Sound clips played on the shot's own audio source.
    std::string shotSFX, hitSFX;
    /// Trail effects below the shot; they stay behind, fading, when it hits.
    std::vector<engine::Ref<engine::GameObject>> trails;
    /// How far from its start a shot that hits nothing flies before it goes.
    float range = 30;
    engine::Vec2 InitialPos{};
    bool DirectionLeft = false;
    engine::Vec3 offset{};
    bool collided = false;
    engine::Ref<engine::Rigidbody2D> rb;
    CharacterTip characterTip = CharacterTip::Enemy;

    void start() override;
    void onEnable() override;
    void onDestroy() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    /// Sets the velocity from the speed and the direction.
    void DirectionShoot();
    engine::Routine DestroyParticle(float waitTime);
    engine::Routine DestroyAllParticle();

    static void describe(engine::TypeBuilder<ProjectileMoveScript>& type);

private:
    /// What "when it first runs" does, again for every flight of a pooled shot.
    void launch();
    void bounceOff(const engine::Collision& collision);
    void hit(const engine::Collision& collision);
    void leaveTrails();
    void retire(bool reusable);

    struct TrailHome {
        engine::Ref<engine::GameObject> trail;
        engine::Vec3 localPosition{};
    };
    std::vector<TrailHome> trailHomes_;
    float templateSpeed_ = 0, templateAccuracy_ = 100;
    bool launched_ = false, going_ = false;
};

}  // namespace game
