#pragma once
// The base of the 2D colliders: a box (size and offset in the object's local units, scaled by
// its world scale), solid or trigger. Subclasses may be made of several boxes.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace engine {

class Rigidbody2D;

namespace physics_detail {
struct ColliderRecord;
struct World;
}

/// Contracts:
/// - While enabled on an active object, the collider hangs on the Rigidbody2D of its own object
///   or of its nearest ancestor; with none it gets a static body of its own.
/// - Its layer is its object's layer.
/// - `size`, `offset` and `isTrigger` are written through their setters, or by name as content
///   and scripts write fields; either way the change applies at once. (A plain assignment to a
///   field applies only with the next setter or when the collider enters the world again.)
///   Changing the shape keeps its contacts.
class Collider : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    bool isTrigger = false;

    ~Collider() override;

    void setSize(Vec2 s);
    void setOffset(Vec2 o);
    void setTrigger(bool trigger);
    /// The body this collider hangs on (its own, an ancestor's, or null for its static body).
    Rigidbody2D* attachedBody() const;
    /// The collider's world rectangle (from its transform, so it is current even between steps).
    Rect bounds() const;
    bool overlapPoint(Vec2 worldPoint) const;
    /// True while the collider takes part in the world.
    bool isInWorld() const { return record_ != nullptr; }

    /// The boxes of the shape, in local units before the object's scale.
    virtual void collectBoxes(std::vector<ColliderBox>& out) const;

    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Collider>& type);

protected:
    /// Subclasses whose boxes change call this; the world rebuilds the shape at once.
    void shapeChanged();

private:
    friend struct physics_detail::World;
    /// Builds the shape again from the fields as they are now.
    void applyFields();
    physics_detail::ColliderRecord* record_ = nullptr;  // owned by PhysicsWorld
};

}  // namespace engine
