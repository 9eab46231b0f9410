#pragma once
// 2D physics behind the engine's own interface (Box2D does the work in the .cpp files; no Box2D
// type appears in these headers): bodies, box colliders, layers with a collision matrix,
// trigger and solid contacts, and the queries the game needs: the tap pick, box overlaps and
// ray casts. The contracts are written on each class.
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody2D.hpp"
