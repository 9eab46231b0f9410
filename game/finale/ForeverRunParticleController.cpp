/*
 * Drives the particle's flight: each update() glides it towards the tapped lane, then sets its
 * forward velocity or, near the landing point, draws it in, and last adjusts the speed for the
 * next frame. Triggers raise increaseToMaxSpeed or count hits, while a solid obstacle restarts the
 * level through the hub's scene controller. awake() fetches the hub and the body that these steps
 * work with.
 */
#include "game/finale/ForeverRunParticleController.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/Game.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ForeverRunParticleController)

void ForeverRunParticleController::describe(engine::TypeBuilder<ForeverRunParticleController>& type) {
    using P = ForeverRunParticleController;
    type.field("objectToCollide", &P::objectToCollide)
        .field("speed", &P::speed)
        .field("horizontalSpeed", &P::horizontalSpeed)
        .field("canMove", &P::canMove)
        .field("increaseToMaxSpeed", &P::increaseToMaxSpeed)
        .field("PointOfLanding", &P::PointOfLanding)
        .field("life", &P::life)
        .field("collided", &P::collided);
}

void ForeverRunParticleController::awake() {
    if (!game) game = Game::find(engine());
    if (Game* g = game.get()) g->particlePlayer = this;
    rb = getComponent<engine::Rigidbody2D>();
}

// A missing reference is only logged: without the body the lanes still work but nothing drives the
// particle forward.
void ForeverRunParticleController::start() {
    const std::string where = "ForeverRunParticleController on \"" + gameObject().path() + "\": ";
    if (!rb) engine().log().error(where + "no Rigidbody2D to fly with");
    if (!PointOfLanding) engine().log().error(where + "no PointOfLanding, so the flight never lands");
}

void ForeverRunParticleController::update() {
    updatePosition();
    landingOnPointOfStage();
    updateSpeed();
}

// laneY is written only when the result is true, so a caller must test that first. A height of 5
// gives lane 6 and 4.9 gives lane 4, while 7 and -3 give none.
bool ForeverRunParticleController::laneOf(float y, float& laneY) {
    // Bands two units high from the top: [5, 7) ... [-1, 1), and (-3, -1) at the bottom, whose
    // lower edge is left out.
    if (y >= 5 && y < 7) laneY = 6;
    else if (y >= 3 && y < 5) laneY = 4;
    else if (y >= 1 && y < 3) laneY = 2;
    else if (y >= -1 && y < 1) laneY = 0;
    else if (y > -3 && y < -1) laneY = -2;
    else return false;
    return true;
}

void ForeverRunParticleController::updatePosition() {
    if (!canMove || !game) return;
    float laneY;
    if (!laneOf(game->foreverRunParticleClickPosition().y, laneY)) return;
    engine::Vec3 here = transform().position();
    engine::Vec3 target{here.x, laneY, 0};
    // x is kept, since forward flight belongs to the body. At horizontalSpeed 10 a frame of 0.02 s
    // glides 0.2 units, never past the lane's centre.
    transform().setPosition(engine::moveTowards(engine::Vec3{here.x, here.y, 0}, target,
                                                horizontalSpeed * engine().time().deltaTime()));
}

void ForeverRunParticleController::landingOnPointOfStage() {
    engine::Rigidbody2D* body = rb.get();
    engine::GameObject* landing = PointOfLanding.get();
    if (!body) return;
    // With the landing point at x = 100 this holds from just beyond 90.
    if (landing && body->position().x > landing->transform().position().x - kLandingDistance) {
        canMove = false;
        body->setVelocity({0, 0});
        float dt = engine().time().deltaTime();
        body->setPosition(engine::moveTowards(body->position(), landing->transform().position().xy(), speed * dt));
        // Slowing while it settles, down to a crawl.
        if (speed >= 2 && speed <= 15) speed -= 5 * dt;
        return;
    }
    body->setVelocity({speed, body->velocity().y});
}

void ForeverRunParticleController::updateSpeed() {
    if (increaseToMaxSpeed && speed <= kMaxSpeed) speed += 5 * engine().time().deltaTime();
    // Reaching the cap also ends the boost, so a later "IncreaseSpeed" trigger has to raise the
    // flag again.
    if (speed >= kMaxSpeed) {
        speed = kMaxSpeed;
        increaseToMaxSpeed = false;
    }
}

void ForeverRunParticleController::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.compareTag("IncreaseSpeed")) {
        increaseToMaxSpeed = true;
    } else if (o.compareTag("CollisionGameOver") && !collided) {
        collided = true;
        // The count ahead of this hit decides: from life 3 the hits find 3, 2, 1 and 0, so the
        // fourth makes the copy and a fifth, finding -1, does not.
        int before = life--;
        if (before == 0 && !objectToCollide.empty()) engine().instantiate(objectToCollide, transform().position());
        startRoutine(absorbHit(0.2f));
    }
}

// Keeps collided set for the given time, so that obstacles entered within 0.2 s of a counted hit
// cost no further life.
engine::Routine ForeverRunParticleController::absorbHit(float time) {
    co_await engine::seconds(time);
    collided = false;
}

void ForeverRunParticleController::onCollisionEnter(const engine::Collision& collision) {
    engine::GameObject& o = collision.gameObject();
    if (o.compareTag("CollisionGameOver")) {
        engine().log().info("Colidiu");
        if (SceneManagementController* scene = game ? game->SceneManagement.get() : nullptr) {
            scene->fadeInSystem(true);
            scene->restartLevel(3);
        }
    }
    if (o.name() == "PontoDeInicio" && game) game->InstantiatePlayerOnScene(game->RespawnPosition);
}

}  // namespace game
