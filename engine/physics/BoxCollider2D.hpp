#pragma once
// The box collider of content files; the same as Collider.
#include "engine/physics/Collider.hpp"

namespace engine {

class BoxCollider2D : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider2D>& type);
};

}  // namespace engine
