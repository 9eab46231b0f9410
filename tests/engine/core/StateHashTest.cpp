// The state hash: the same scene gives the same value, and every part of it counts.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/StateHash.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Two small scenes built the same way must hash alike, and then each case makes one change to a
// fresh scene and must get a different hash. Gauge and DialGauge supply the described fields,
// inherited and own, that some of the cases write.
class Gauge : public Component {
public:
    float level = 0.5f;
    std::string label = "a";
    static void describe(TypeBuilder<Gauge>& type) { type.field("level", &Gauge::level).field("label", &Gauge::label); }
};
ENGINE_REGISTER_COMPONENT(Gauge)

class DialGauge : public Gauge {
public:
    Vec2 needle{1, 2};
    // Without base<Gauge>() the type would not describe label here, which the "a base type's
    // field" case changes through a DialGauge.
    static void describe(TypeBuilder<DialGauge>& type) { type.base<Gauge>().field("needle", &DialGauge::needle); }
};
ENGINE_REGISTER_COMPONENT(DialGauge)

struct Scene {
    TestEngine t;
    GameObject* root;
    GameObject* child;
    DialGauge* dial;
    Scene() {
        root = &t->createObject("Root");
        child = &t->createObject("Child", root);
        child->transform().setLocalPosition({1, 2, 0});
        dial = &child->addComponent<DialGauge>();
        root->addComponent<Gauge>();
    }
};

TEST(StateHash, SameSceneSameHashAndEveryPartCounts) {
    // The temporary Scene, engine included, lives until the end of this statement, so only the
    // number outlasts it.
    const std::uint64_t same = stateHash(*Scene().t);
    // A second engine is built here, so a hash that mixed in object addresses could fail.
    EXPECT_EQ(stateHash(*Scene().t), same);

    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    // Changes can be slight: needle.y goes from 2 to 2.0001. The random draw discards its result,
    // leaving only the generator's advance to be noticed.
    const Case cases[] = {
        {"a field", [](Scene& s) { s.dial->needle.y = 2.0001f; }},
        {"a base type's field", [](Scene& s) { s.dial->label = "b"; }},
        {"a position", [](Scene& s) { s.child->transform().setLocalPosition({1, 2, 0.001f}); }},
        {"a rotation", [](Scene& s) { s.child->transform().setLocalRotation(90); }},
        {"a scale", [](Scene& s) { s.root->transform().setLocalScale({-1, 1, 1}); }},
        {"an active flag", [](Scene& s) { s.child->setActive(false); }},
        {"an enabled flag", [](Scene& s) { s.dial->setEnabled(false); }},
        {"a name", [](Scene& s) { s.child->setName("Child2"); }},
        {"a tag", [](Scene& s) { s.child->setTag("Player"); }},
        {"a layer", [](Scene& s) { s.child->setLayer(3); }},
        {"one more object", [](Scene& s) { s.t->createObject("Extra"); }},
        {"a child moved to the root", [](Scene& s) { s.child->setParent(nullptr); }},
        {"a random draw", [](Scene& s) { s.t->random().range(0, 10); }},
        {"a frame", [](Scene& s) { s.t.frames(1); }},
    };
    for (const Case& c : cases) {
        // Built anew per case; in a shared scene an earlier change would hide a later one that the
        // hash missed.
        Scene s;
        c.change(s);
        EXPECT_NE(stateHash(*s.t), same) << c.name;
    }
}

}  // namespace
