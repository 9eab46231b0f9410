// World positions through a chain of parents: a position once read follows every later write
// above it, in a frame and between frames.
#include <gtest/gtest.h>

#include <functional>

#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

void expectAt(const GameObject& o, float x, float y, const char* what) {
    Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, x, 1e-4f) << what;
    EXPECT_NEAR(p.y, y, 1e-4f) << what;
}

TEST(TransformTest, WorldPositionFollowsEveryWriteUpTheChain) {
    // top at (1, 2) > mid at (3, 0) in it > leaf at (1, 1) in that: the leaf stands at (5, 3).
    struct Case {
        const char* what;
        std::function<void(GameObject& top, GameObject& mid, GameObject& leaf)> write;
        float x, y;
    };
    const Case cases[] = {
        {"top moved", [](GameObject& top, GameObject&, GameObject&) { top.transform().setLocalPosition({0, 0, 0}); }, 4, 1},
        {"top turned", [](GameObject& top, GameObject&, GameObject&) { top.transform().setLocalRotation(90); }, 0, 6},
        {"top scaled", [](GameObject& top, GameObject&, GameObject&) { top.transform().setLocalScale({2, 2, 1}); }, 9, 4},
        {"mid placed in the world",
         [](GameObject&, GameObject& mid, GameObject&) { mid.transform().setPosition(Vec3{10, 10, 0}); }, 11, 11},
        {"mid taken out, then top moved",
         [](GameObject& top, GameObject& mid, GameObject& leaf) {
             mid.setParent(nullptr);
             expectAt(leaf, 5, 3, "mid taken out");
             top.transform().setLocalPosition({100, 0, 0});
         },
         5, 3},
        {"leaf put under top, then mid moved and top moved",
         [](GameObject& top, GameObject& mid, GameObject& leaf) {
             leaf.setParent(&top);
             expectAt(leaf, 5, 3, "leaf put under top");
             mid.transform().setLocalPosition({50, 0, 0});
             expectAt(leaf, 5, 3, "mid moved");
             top.transform().translate({1, 0, 0});
         },
         6, 3},
    };
    for (const Case& c : cases) {
        TestEngine t;
        GameObject& top = t->createObject("top");
        top.transform().setLocalPosition({1, 2, 0});
        GameObject& mid = t->createObject("mid", &top);
        mid.transform().setLocalPosition({3, 0, 0});
        GameObject& leaf = t->createObject("leaf", &mid);
        leaf.transform().setLocalPosition({1, 1, 0});
        expectAt(leaf, 5, 3, c.what);  // read before the write
        c.write(top, mid, leaf);
        expectAt(leaf, c.x, c.y, c.what);
    }
}

// Moves its object one unit right in every update.
class Pusher : public Component {
public:
    void update() override { transform().translate({1, 0, 0}); }
};

// Reads the world position of an object below in every late update.
class Watcher : public Component {
public:
    GameObject* watched = nullptr;
    std::vector<float> seen;
    void update() override { seen.push_back(watched->transform().position().x); }
    void lateUpdate() override { seen.push_back(watched->transform().position().x); }
};

TEST(TransformTest, ReadsThroughTheFrameSeeTheParentMovedEarlierInIt) {
    TestEngine t;
    // The watcher updates before the pusher: it reads the old place, then the new one.
    Watcher& w = t->createObject("watcher").addComponent<Watcher>();
    GameObject& parent = t->createObject("parent");
    parent.addComponent<Pusher>();
    GameObject& child = t->createObject("child", &parent);
    child.transform().setLocalPosition({0.5f, 0, 0});
    w.watched = &child;
    t.frames(3);
    EXPECT_EQ(w.seen, (std::vector<float>{0.5f, 1.5f, 1.5f, 2.5f, 2.5f, 3.5f}));
}

}  // namespace
