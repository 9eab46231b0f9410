/*
 * Carries settings, velocities and poses between a scene component and the Box2D body that the
 * physics world keeps for it. While body_ is null, settings rest in the fields, velocity in
 * pendingVelocity_ and the pose in the transform, so most calls work before the body exists.
 * Setters store first and then hand everything over through applySettings. Velocities, impulses
 * and forces are clamped before Box2D sees them, and positions go through the transform, whose
 * version tells which side is newer.
 */
#include "engine/physics/Rigidbody2D.hpp"

#include "engine/content/ContentLimits.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/PhysicsInternals.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody2D)

namespace {
// The range is symmetric about zero, so a negative scale, which turns gravity round, is accepted.
std::string checkGravityScale(const float& g) { return limits::checkRange(g, -limits::kMaxGravityScale, limits::kMaxGravityScale); }
std::string checkDrag(const float& d) { return limits::checkRange(d, 0, limits::kMaxDrag); }
std::string checkMass(const float& m) { return limits::checkRange(m, limits::kMinMass, limits::kMaxMass); }
}  // namespace

void Rigidbody2D::describe(TypeBuilder<Rigidbody2D>& type) {
    // Each appliedBy belongs to the field before it and makes a write by name run applySettings,
    // just as the setters do; a new setting without it would not reach a living body at once.
    type.field("bodyType", &Rigidbody2D::bodyType)
        .appliedBy(&Rigidbody2D::applySettings)
        .field("gravityScale", &Rigidbody2D::gravityScale, &checkGravityScale)
        .appliedBy(&Rigidbody2D::applySettings)
        .field("linearDrag", &Rigidbody2D::linearDrag, &checkDrag)
        .appliedBy(&Rigidbody2D::applySettings)
        .field("mass", &Rigidbody2D::mass, &checkMass)
        .appliedBy(&Rigidbody2D::applySettings)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .appliedBy(&Rigidbody2D::applySettings)
        .readable("velocity", &Rigidbody2D::velocity)
        .readable("position", &Rigidbody2D::position)
        .operation("setKinematic", &Rigidbody2D::setKinematic)
        .operation("setGravityScale", &Rigidbody2D::setGravityScale);
}

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

// Gives null when the engine has no PhysicsWorld service, which teardown has to allow for.
physics_detail::World* worldOf(const Component& c) {
    auto* w = c.engine().findService<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    if (body_)
        if (physics_detail::World* w = worldOf(*this)) w->removeRigidbody(*this);
}

void Rigidbody2D::onEnable() { PhysicsWorld::of(engine()).impl().addRigidbody(*this); }

void Rigidbody2D::onDisable() {
    if (physics_detail::World* w = worldOf(*this)) w->removeRigidbody(*this);
}

Vec2 Rigidbody2D::velocity() const {
    // Reads back what setVelocity or addImpulse stored before there was a body.
    if (!body_) return pendingVelocity_;
    b2Vec2 v = body_->body->GetLinearVelocity();
    return {v.x, v.y};
}

/// A velocity within the limits, said in the log when it had to change.
Vec2 Rigidbody2D::guardVelocity(Vec2 v, const char* what) const {
    Vec2 kept = limits::clampTo(v, limits::kMaxSpeed);
    if (!(kept == v))
        engine().log().warning("Rigidbody2D on \"" + gameObject().path() + "\": " + what + " [" + limits::numberText(v.x) +
                               ", " + limits::numberText(v.y) + "] is beyond the physics' limits (" +
                               limits::numberText(limits::kMaxSpeed) + " units per second each way); it moves at [" +
                               limits::numberText(kept.x) + ", " + limits::numberText(kept.y) + "]");
    return kept;
}

void Rigidbody2D::setVelocity(Vec2 v) {
    v = guardVelocity(v, "a velocity of");
    if (body_) body_->body->SetLinearVelocity(b2Vec2(v.x, v.y));
    else pendingVelocity_ = v;
}

void Rigidbody2D::addImpulse(Vec2 impulse) {
    if (body_) {
        // As Box2D applies it, with the velocity it gives kept within the limits.
        b2Body& b = *body_->body;
        // Static and kinematic bodies do not answer to impulses, so nothing is changed or logged
        // for them.
        if (b.GetType() != b2_dynamicBody) return;
        // With mass 2 and velocity (1, 0), an impulse of (6, 0) gives (4, 0).
        b2Vec2 v = b.GetLinearVelocity() + (1.0f / b.GetMass()) * b2Vec2(impulse.x, impulse.y);
        Vec2 kept = guardVelocity({v.x, v.y}, "an impulse gives it a velocity of");
        // SetLinearVelocity wakes a body only for a velocity other than zero, so waking is asked
        // for separately.
        b.SetAwake(true);
        b.SetLinearVelocity(b2Vec2(kept.x, kept.y));
    } else if (bodyType == BodyType::Dynamic && mass > 0) {
        // Impulses add up while there is no body: at mass 2, impulses of 4 and then 2 along x
        // leave 3. The check on mass keeps the division defined.
        pendingVelocity_ = guardVelocity(pendingVelocity_ + impulse * (1.0f / mass), "an impulse gives it a velocity of");
    }
}

void Rigidbody2D::addForce(Vec2 force) {
    // A force lasts one step, so without a body it is dropped, not kept as an impulse is.
    if (!body_) return;
    b2Body& b = *body_->body;
    if (b.GetType() != b2_dynamicBody) return;  // Box2D moves only dynamic bodies by forces
    // The limit is on acceleration, so the largest force grows with mass: a body of mass 2 may
    // take twice the force of one of mass 1.
    float most = b.GetMass() * limits::kMaxAcceleration;
    Vec2 kept = limits::clampTo(force, most);
    if (!(kept == force))
        engine().log().warning("Rigidbody2D on \"" + gameObject().path() + "\": a force of [" + limits::numberText(force.x) +
                               ", " + limits::numberText(force.y) + "] is beyond the physics' limits (" +
                               limits::numberText(limits::kMaxAcceleration) + " units per second squared each way); it takes [" +
                               limits::numberText(kept.x) + ", " + limits::numberText(kept.y) + "]");
    b.ApplyForceToCenter(b2Vec2(kept.x, kept.y), true);
    if (physics_detail::World* w = worldOf(*this)) w->forcesApplied = true;
}

// False always means Dynamic, even for a body that was Static before.
void Rigidbody2D::setKinematic(bool kinematic) { setBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

void Rigidbody2D::applySettings() {
    if (!body_) return;  // the body takes them when it is made
    physics_detail::World* w = worldOf(*this);
    w->applyBodySettings(*body_);
    w->flushImmediate();  // a change of type ends contacts
}

void Rigidbody2D::setBodyType(BodyType type) {
    // The field comes first, because applySettings passes on only the record and the body gets
    // what the fields hold by then.
    bodyType = type;
    applySettings();
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale = scale;
    applySettings();
}

void Rigidbody2D::setLinearDrag(float drag) {
    linearDrag = drag;
    applySettings();
}

void Rigidbody2D::setMass(float m) {
    mass = m;
    applySettings();
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
    freezeRotation = freeze;
    applySettings();
}

Vec2 Rigidbody2D::position() const {
    const Transform& t = transform();
    // Differing versions mean the transform was written after the last sync and the body lags
    // behind: at version 7 against a recorded 6, the transform answers.
    if (!body_ || t.version() != body_->version) return t.position().xy();
    b2Vec2 p = body_->body->GetPosition();
    return {p.x, p.y};
}

void Rigidbody2D::setPosition(Vec2 p) {
    // The transform leads; the body follows before the next step or query.
    transform().setPosition(p);
}

float Rigidbody2D::rotation() const {
    const Transform& t = transform();
    if (!body_ || t.version() != body_->version) return t.rotation();
    // Box2D keeps angles in radians, so a quarter turn of about 1.5708 comes back as 90.
    return body_->body->GetAngle() * kRadToDeg;
}

}  // namespace engine
