#pragma once
// Helpers of the physics tests: objects with bodies and colliders made in code, and a component
// that writes down every contact it receives.
#include <string>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "support/TestSupport.hpp"

namespace physics_test {

/// Records contacts as "enter Other", "stay Other", "exit Other", "hit Other", "leave Other".
class ContactLog : public engine::Component {
public:
    std::vector<std::string> events;
    engine::Collision lastHit;
    void onTriggerEnter(engine::Collider& o) override { add("enter", o); }
    void onTriggerStay(engine::Collider& o) override { add("stay", o); }
    void onTriggerExit(engine::Collider& o) override { add("exit", o); }
    void onCollisionEnter(const engine::Collision& c) override {
        lastHit = c;
        add("hit", *c.collider);
    }
    void onCollisionExit(const engine::Collision& c) override { add("leave", *c.collider); }
    int count(const std::string& e) const {
        int n = 0;
        for (auto& s : events) n += s == e;
        return n;
    }
    void clear() { events.clear(); }

private:
    void add(const char* what, engine::Collider& o) { events.push_back(std::string(what) + " " + o.gameObject().name()); }
};

inline engine::PhysicsWorld& world(testing_support::TestEngine& t) { return engine::PhysicsWorld::of(*t); }

/// Runs `n` physics steps of 0.02 s, without the rest of the frame.
inline void step(testing_support::TestEngine& t, int n = 1) {
    for (int i = 0; i < n; ++i) world(t).physicsStep(0.02f);
}

/// An object at `position` with a box collider of `size`.
inline engine::BoxCollider2D& box(testing_support::TestEngine& t, const std::string& name, engine::Vec2 position,
                                  engine::Vec2 size = {1, 1}, bool trigger = false, engine::GameObject* parent = nullptr) {
    engine::GameObject& o = t->createObject(name, parent);
    o.transform().setPosition(engine::Vec3{position});
    auto& c = o.addComponent<engine::BoxCollider2D>();
    c.setSize(size);
    c.setTrigger(trigger);
    return c;
}

/// Adds a body to an object (before or after its colliders: either way works).
inline engine::Rigidbody2D& body(engine::GameObject& o, engine::BodyType type = engine::BodyType::Dynamic,
                                 float gravityScale = 0) {
    auto& rb = o.addComponent<engine::Rigidbody2D>();
    rb.setBodyType(type);
    rb.setGravityScale(gravityScale);
    return rb;
}

}  // namespace physics_test
