#pragma once
// The particle of the flight stage: it flies to the right by itself through a corridor of
// obstacles, and a tap picks one of five lanes for it to glide to. Near the landing point it stops
// taking taps and settles there; touching the start marker brings in the character.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Rigidbody2D;
}

namespace game {

class Game;

class ForeverRunParticleController : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::Rigidbody2D> rb;
    /// The template copied where the particle is when its lives run out.
    std::string objectToCollide;
    /// Forward speed, units per second.
    float speed = 10;
    /// Speed of the glide between lanes.
    float horizontalSpeed = 10;
    bool canMove = true;
    bool increaseToMaxSpeed = false;
    engine::Ref<engine::GameObject> PointOfLanding;
    int life = 3;
    /// A hit is being absorbed.
    bool collided = false;

    /// The fastest the particle flies, and the lowest it slows to when landing.
    static constexpr float kMaxSpeed = 10;
    /// The landing begins this far before the landing point.
    static constexpr float kLandingDistance = 10;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

    void updatePosition();
    void landingOnPointOfStage();
    void updateSpeed();
    /// The centre of the lane whose band holds `y`; nothing outside the five bands.
    static bool laneOf(float y, float& laneY);

    static void describe(engine::TypeBuilder<ForeverRunParticleController>& type);

private:
    engine::Routine absorbHit(float time);
};

}  // namespace game
