/*
 * Moves a shot from launch to removal, and does so again for each flight of a pooled copy. The
 * first update after enabling runs launch, which resets what the previous flight changed; later
 * updates set the velocity and watch the range. A collision or the range limit ends the flight
 * through retire, which detaches the trails and either gives the object back to the pool or
 * destroys it. launched_ marks a flight as set up, collided marks an impact, and going_ marks a
 * shot already on its way out.
 */
#include "game/enemies/ProjectileMoveScript.hpp"

#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/ObjectPool.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/core/Game.hpp"
#include "game/enemies/Effects.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ProjectileMoveScript)

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

// Looks on the trail object, then on its first child; particles placed deeper or on a later child
// are not found, and the result is null.
engine::ParticleSystem* trailParticles(engine::GameObject& trail) {
    auto* p = trail.getComponent<engine::ParticleSystem>();
    if (!p && trail.childCount() > 0) p = trail.child(0).getComponent<engine::ParticleSystem>();
    return p;
}
}  // namespace

void ProjectileMoveScript::describe(engine::TypeBuilder<ProjectileMoveScript>& type) {
    using P = ProjectileMoveScript;
    type.field("damage", &P::damage)
        .field("bounce", &P::bounce)
        .field("bounceForce", &P::bounceForce)
        .field("speed", &P::speed)
        .field("accuracy", &P::accuracy)
        .field("muzzlePrefab", &P::muzzlePrefab)
        .field("hitPrefab", &P::hitPrefab)
        .field("shotSFX", &P::shotSFX)
        .field("hitSFX", &P::hitSFX)
        .field("trails", &P::trails)
        .field("range", &P::range)
        .field("InitialPos", &P::InitialPos)
        .field("DirectionLeft", &P::DirectionLeft)
        .field("offset", &P::offset)
        .field("collided", &P::collided)
        .field("characterTip", &P::characterTip)
        .operation("DestroyParticle", &P::DestroyParticle)
        .operation("DestroyAllParticle", &P::DestroyAllParticle);
}

void ProjectileMoveScript::start() {
    if (!gameController) gameController = Game::find(engine());
    rb = getComponent<engine::Rigidbody2D>();
    // Kept because a flight overwrites both fields: an impact sets speed to 0 and launch turns
    // accuracy into a fraction. Without the copies a reused shot would stand still.
    templateSpeed_ = speed;
    templateAccuracy_ = accuracy;
    // Remembers where each trail sits below the shot, since an impact detaches it and launch has
    // to put it back. Empty references are left out.
    for (auto& t : trails)
        if (engine::GameObject* o = t.get()) trailHomes_.push_back({o, o->transform().localPosition()});
}

// Taken from the pool again: the next update launches it as if it were new.
void ProjectileMoveScript::onEnable() { launched_ = false; }

void ProjectileMoveScript::update() {
    // Launching here rather than in onEnable gives the shooter time to set DirectionLeft after
    // taking the copy from the pool.
    if (!launched_) launch();
    DirectionShoot();
    // going_ is set before the routine starts, so later frames cannot start a second one for the
    // same flight.
    if (!collided && !going_ && engine::distance(transform().position().xy(), InitialPos) > range) {
        going_ = true;
        startRoutine(DestroyParticle(0));
    }
}

void ProjectileMoveScript::launch() {
    launched_ = true;
    collided = going_ = false;
    speed = templateSpeed_;
    accuracy = templateAccuracy_;
    offset = {};
    engine::Vec3 at = transform().position();
    InitialPos = at.xy();
    // The picture points the way the shot flies.
    engine::Vec3 s = transform().localScale();
    // Flips only when the sign disagrees with the direction. A reused copy still at x scale -1
    // stays so for another shot to the left and returns to 1 for one to the right.
    if ((s.x < 0) != DirectionLeft) transform().setLocalScale({-s.x, s.y, s.z});
    if (engine::Rigidbody2D* body = rb.get()) {
        // An impact leaves the body kinematic; this makes it dynamic again before the new flight.
        if (body->isKinematic()) body->setKinematic(false);
        body->setVelocity({0, 0});
    }
    for (TrailHome& home : trailHomes_) {
        engine::GameObject* trail = home.trail.get();
        if (!trail) continue;
        // The parent has to be restored first, because the stored position is relative to the
        // shot.
        if (trail->parent() != &gameObject()) trail->setParent(&gameObject());
        trail->transform().setLocalPosition(home.localPosition);
        if (engine::ParticleSystem* p = trailParticles(*trail)) {
            p->clear();
            p->play();
        }
    }
    engine::Random& random = engine().random();
    if (accuracy != 100) {
        // Accuracy 90 gives a = 0.1, so the y and z offsets each lie between -0.1 and 0.1. The
        // flight itself stays level; the offset's y tilts the muzzle flash.
        float a = 1 - accuracy / 100;
        accuracy = a;
        float sign = random.range(0, 2) == 0 ? -1.0f : 1.0f;
        offset = {0, sign * random.range(-a, a), 0};
        sign = random.range(0, 2) == 0 ? -1.0f : 1.0f;
        offset.z = sign * random.range(-a, a);
    }
    if (!muzzlePrefab.empty()) {
        engine::Vec2 forward{DirectionLeft ? -1.0f : 1.0f, 0};
        engine::Vec2 aim = forward + offset.xy();
        // The angle is in degrees: a straight shot to the left gives 180, and one to the right
        // with a y offset of 0.1 gives about 5.7.
        effects::play(engine(), muzzlePrefab, at, std::atan2(aim.y, aim.x) * kRadToDeg);
    }
    if (!shotSFX.empty())
        if (auto* audio = getComponent<engine::AudioSource>()) audio->playOneShot(shotSFX);
}

void ProjectileMoveScript::DirectionShoot() {
    engine::Rigidbody2D* body = rb.get();
    // An impact sets speed to 0, which stops this method from overriding the halted body in later
    // frames.
    if (speed == 0 || !body || characterTip == CharacterTip::ParticlePlayer) return;
    // The vertical velocity is carried over, so whatever the physics step did to y is kept.
    body->setVelocity({DirectionLeft ? -speed : speed, body->velocity().y});
}

void ProjectileMoveScript::onCollisionEnter(const engine::Collision& collision) {
    if (going_) return;
    if (bounce) bounceOff(collision);
    else hit(collision);
}

void ProjectileMoveScript::bounceOff(const engine::Collision& collision) {
    engine::Rigidbody2D* body = rb.get();
    if (body) {
        body->setLinearDrag(0.5f);
        engine::Vec2 point = collision.pointCount > 0 ? collision.points[0].point : transform().position().xy();
        // Travel direction, from the launch point to the contact, scaled to length 1 unless both
        // points coincide. Mirrored about the normal, a direction of (1, 0) against a wall with
        // normal (-1, 0) becomes (-1, 0).
        engine::Vec2 d = point - InitialPos;
        float len = d.length();
        if (len > 0) d = d * (1 / len);
        engine::Vec2 n = collision.normal;
        engine::Vec2 reflected = d - n * (2 * engine::dot(d, n));
        body->addImpulse(reflected * bounceForce);
    }
    retire(false);
}

void ProjectileMoveScript::hit(const engine::Collision& collision) {
    engine::GameObject& other = collision.gameObject();
    // Other shots are passed over without ending the flight, and collided lets one impact count
    // per flight, so damage is dealt once even when several contacts arrive.
    if (other.compareTag("Bullet") || collided) return;
    collided = true;
    if (!hitSFX.empty())
        if (auto* audio = getComponent<engine::AudioSource>()) audio->playOneShot(hitSFX);
    leaveTrails();
    speed = 0;
    if (engine::Rigidbody2D* body = rb.get()) {
        body->setKinematic(true);
        body->setVelocity({0, 0});
    }
    engine::Vec2 point = transform().position().xy();
    // Stands in when the collision brings no usable normal, and gives a turn of 90 - 90 = 0. A
    // wall facing left, normal (-1, 0), gives 180 - 90 = 90.
    engine::Vec2 normal{0, 1};
    if (collision.pointCount > 0) point = collision.points[0].point;
    if (collision.normal.length() > 0) normal = collision.normal;
    // Turned so that its up points along the surface it hit.
    float turn = std::atan2(normal.y, normal.x) * kRadToDeg - 90;
    if (!hitPrefab.empty()) effects::play(engine(), hitPrefab, engine::Vec3{point, 0}, turn);
    if (characterTip == CharacterTip::Enemy && other.compareTag("Player")) {
        auto* health = other.getComponentInParent<PlayerHealthController>();
        auto* player = other.getComponentInParent<PlayerController>();
        if (health && player && health->Life > 0) player->playerHasDamaged(false, damage);
    }
    // A wait of 0 takes the pooled way out, and it leaves the removal to the routine instead of
    // doing it inside the collision callback.
    startRoutine(DestroyParticle(0));
}

void ProjectileMoveScript::leaveTrails() {
    for (TrailHome& home : trailHomes_) {
        engine::GameObject* trail = home.trail.get();
        // Trails already detached are skipped, which makes a second call harmless: a hit calls
        // this, and retire calls it again.
        if (!trail || trail->parent() != &gameObject()) continue;
        trail->setParent(nullptr);
        if (engine::ParticleSystem* p = trailParticles(*trail)) p->stop();
    }
}

void ProjectileMoveScript::retire(bool reusable) {
    going_ = true;
    leaveTrails();
    if (reusable) engine::ObjectPool::of(engine()).give(gameObject());
    else engine().destroy(gameObject());
}

engine::Routine ProjectileMoveScript::DestroyParticle(float waitTime) {
    going_ = true;
    // A zero wait or a shot without children goes back to the pool at its current size. Otherwise
    // the first child is shrunk and the object is destroyed.
    if (gameObject().childCount() == 0 || waitTime == 0) {
        co_await engine::seconds(waitTime);
        retire(true);
        co_return;
    }
    // Shrinks away first; a shrunken copy is not used again.
    engine::GameObject& first = gameObject().child(0);
    // Each pass takes 0.1 off the scale of the first child and everything below it. From a scale
    // of 1 that is about ten passes of 0.01 s, and the loop watches only the first child's x.
    while (first.transform().localScale().x > 0) {
        struct Shrink {
            void operator()(engine::GameObject& o) const {
                o.transform().setLocalScale(o.transform().localScale() - engine::Vec3{0.1f, 0.1f, 0.1f});
                for (std::size_t i = 0; i < o.childCount(); ++i) (*this)(o.child(i));
            }
        };
        Shrink{}(first);
        co_await engine::seconds(0.01f);
    }
    co_await engine::seconds(waitTime);
    retire(false);
}

engine::Routine ProjectileMoveScript::DestroyAllParticle() {
    co_await engine::seconds(5);
    retire(true);
}

// Trails still parented to the shot are skipped here, because they are destroyed along with it.
void ProjectileMoveScript::onDestroy() {
    // Trails left behind by a hit go with the shot, once they have faded.
    for (TrailHome& home : trailHomes_)
        if (engine::GameObject* trail = home.trail.get(); trail && trail->parent() != &gameObject())
            engine().destroy(*trail, effects::length(*trail));
}

}  // namespace game
