/*
 * Builds a Box2D world from the shared level tables and advances it in fixed steps. The
 * constructor creates the bodies and keeps pointers to the moving ones. Each frame adds its time
 * to an accumulator and runs the steps that fit, setting the walkers' velocities before each.
 */
#include "Box2dTwin.hpp"

#include <vector>

#include <box2d/box2d.h>

#include "ReferenceLevel.hpp"

namespace reference_level {

struct Box2dTwin::World {
    b2World world{b2Vec2(0, -9.81f)};
    // Not owned: the world frees its bodies when it is destroyed.
    std::vector<b2Body*> walkers;
    double accumulator = 0;
    long steps = 0;

    b2Body* body(b2BodyType type, float x, float y) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        def.fixedRotation = true;
        return world.CreateBody(&def);
    }
    static void box(b2Body* b, float w, float h, bool sensor, b2Vec2 center = {0, 0}) {
        b2PolygonShape shape;
        shape.SetAsBox(w / 2, h / 2, center, 0);
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = sensor;
        def.density = sensor ? 0.0f : 1.0f;
        def.friction = 0.4f;
        b->CreateFixture(&def);
    }
};

Box2dTwin::Box2dTwin(bool sensors) : world_(std::make_unique<World>()) {
    World& w = *world_;
    // Discrete collision, as our world steps its bodies: the twin does the same work, no more.
    w.world.SetContinuousPhysics(false);
    for (const Box& b : statics()) World::box(w.body(b2_staticBody, b.x, b.y), b.w, b.h, false);
    if (sensors)
        for (const Box& b : triggers()) World::box(w.body(b2_staticBody, b.x, b.y), b.w, b.h, true);
    for (const Actor& a : actors()) {
        b2Body* body = w.body(b2_dynamicBody, a.x, a.y);
        World::box(body, kActorW, kActorH, false);
        if (a.cone && sensors) World::box(body, kConeW, kConeH, true, {kConeAhead, 0});
        // One unit of mass, as our bodies have whatever their size.
        b2MassData md;
        body->GetMassData(&md);
        // This needs the old mass, so it comes before the overwrite: 0.8 by 1.6 at density 1
        // weighs 1.28, a factor of 0.78125.
        md.I *= 1.0f / md.mass;
        md.mass = 1;
        body->SetMassData(&md);
        w.walkers.push_back(body);
    }
}

Box2dTwin::~Box2dTwin() = default;

void Box2dTwin::frame() {
    World& w = *world_;
    w.accumulator += 1.0 / 60.0;
    // The tolerance absorbs rounding: the sixth frame brings the accumulator back to about 0.02,
    // which must still give the fifth step.
    while (w.accumulator >= kStep - 1e-9) {
        w.accumulator -= kStep;
        float v = walkVelocity(w.steps);
        for (b2Body* b : w.walkers) b->SetLinearVelocity({v, b->GetLinearVelocity().y});
        w.world.Step(kStep, 8, 3);
        ++w.steps;
    }
}

int Box2dTwin::touchingSensors() const {
    int n = 0;
    // The list also holds pairs whose bounding boxes merely overlap, hence the touching test.
    for (b2Contact* c = world_->world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching() && (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())) ++n;
    return n;
}

}  // namespace reference_level
