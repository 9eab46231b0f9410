#include "engine/physics/Rigidbody2D.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/PhysicsInternals.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody2D)

void Rigidbody2D::describe(TypeBuilder<Rigidbody2D>& type) {
    type.field("bodyType", &Rigidbody2D::bodyType)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("linearDrag", &Rigidbody2D::linearDrag)
        .field("mass", &Rigidbody2D::mass)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .readable("velocity", &Rigidbody2D::velocity)
        .readable("position", &Rigidbody2D::position)
        .operation("setKinematic", &Rigidbody2D::setKinematic)
        .operation("setGravityScale", &Rigidbody2D::setGravityScale);
}

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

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
    if (!body_) return pendingVelocity_;
    b2Vec2 v = body_->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (body_) body_->body->SetLinearVelocity(b2Vec2(v.x, v.y));
    else pendingVelocity_ = v;
}

void Rigidbody2D::addImpulse(Vec2 impulse) {
    if (body_) body_->body->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
    else if (bodyType == BodyType::Dynamic && mass > 0) pendingVelocity_ += impulse * (1.0f / mass);
}

void Rigidbody2D::addForce(Vec2 force) {
    if (body_) body_->body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::setKinematic(bool kinematic) { setBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

void Rigidbody2D::setBodyType(BodyType type) {
    bodyType = type;
    if (!body_) return;
    physics_detail::World* w = worldOf(*this);
    w->applyBodySettings(*body_);
    w->flushImmediate();
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale = scale;
    if (body_) worldOf(*this)->applyBodySettings(*body_);
}

void Rigidbody2D::setLinearDrag(float drag) {
    linearDrag = drag;
    if (body_) worldOf(*this)->applyBodySettings(*body_);
}

void Rigidbody2D::setMass(float m) {
    mass = m;
    if (body_) worldOf(*this)->applyBodySettings(*body_);
}

Vec2 Rigidbody2D::position() const {
    const Transform& t = transform();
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
    return body_->body->GetAngle() * kRadToDeg;
}

}  // namespace engine
