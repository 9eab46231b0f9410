#pragma once
// A 2D physics body on a scene object. The body exists while the component is enabled on an
// active object; the colliders of the object and of its children (down to the next body) hang
// on it.
#include "engine/core/Component.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace engine {

namespace physics_detail {
struct BodyRecord;
struct World;
}

/// Contracts:
/// - The settings are written through their setters, or by name as content and scripts write
///   fields; either way the change reaches the body at once. (A plain assignment to a field
///   reaches it only with the next setter or when the body is made again.)
/// - A step writes the body's position (and, with `freezeRotation` off, its rotation) back into
///   the object's transform; a transform written by a behaviour moves the body before the next
///   step or query. Writing the transform teleports: the velocity is kept.
/// - `mass` is the body's whole mass, whatever the size of its colliders.
class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    float linearDrag = 0;
    float mass = 1;
    bool freezeRotation = true;

    ~Rigidbody2D() override;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    /// An instant change of momentum (mass × velocity), at the centre of mass.
    void addImpulse(Vec2 impulse);
    /// A force for the next step only, at the centre of mass.
    void addForce(Vec2 force);
    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    /// Switches between kinematic and dynamic at run time.
    void setKinematic(bool kinematic);
    void setBodyType(BodyType type);
    void setGravityScale(float scale);
    void setLinearDrag(float drag);
    void setMass(float m);
    void setFreezeRotation(bool freeze);
    /// The body's position: the transform's, if a behaviour wrote it since the last step.
    Vec2 position() const;
    /// Moves body and transform at once (the velocity is kept).
    void setPosition(Vec2 p);
    /// Rotation in degrees about z.
    float rotation() const;
    bool hasBody() const { return body_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Rigidbody2D>& type);

private:
    friend struct physics_detail::World;
    Vec2 guardVelocity(Vec2 v, const char* what) const;
    /// Hands the fields as they are now to the body.
    void applySettings();
    physics_detail::BodyRecord* body_ = nullptr;  // owned by PhysicsWorld
    Vec2 pendingVelocity_{};                      // set before the body existed
};

}  // namespace engine
