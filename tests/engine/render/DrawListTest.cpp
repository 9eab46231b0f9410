// The draw list: what the world shows, in the order a backend paints it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/GlobalLight2D.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/ScreenOverlay.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/tilemap/Tilemap.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// The fixture's game.json lists "Background", "Default", "Foreground", back to front.
TestEngine layeredEngine() { return TestEngine(testing_support::fixture("media")); }

// The parent is given at creation and the depth through setPosition, so z is the world depth even
// under a parent that stands elsewhere. A null parent makes a root object.
SpriteRenderer& sprite(TestEngine& t, const std::string& name, const std::string& layer, int order, float z,
                       GameObject* parent = nullptr) {
    GameObject& o = t->createObject(name, parent);
    o.transform().setPosition({0, 0, z});
    SpriteRenderer& s = o.addComponent<SpriteRenderer>();
    s.sortingLayer = layer;
    s.sortingOrder = order;
    return s;
}

// Each call collects a new list, so a test may change the world between two calls and compare the
// results. Objects are told apart by name alone, which is why the sprites within one test have
// different names.
std::vector<std::string> drawnNames(Engine& engine) {
    DrawList list;
    list.collect(engine);
    std::vector<std::string> out;
    for (const DrawItem& item : list.items()) out.push_back(item.what->gameObject().name());
    return out;
}

// Four keys are tried one after another: the layer, the sorting order, the depth with larger z
// first, and last the place in the scene. A later key counts only where the earlier ones tie.
TEST(DrawList, LayerThenOrderThenDepthThenSceneOrder) {
    struct Case {
        const char* what;
        std::vector<std::tuple<const char*, const char*, int, float>> sprites;  // name, layer, order, z
        std::vector<std::string> drawn;
    };
    // Except in the tie case, the sprites are created in another order than the one expected, so
    // plain creation order cannot pass. In the first case Back has order 9 and Front has -5, yet
    // Back is painted first because its layer lies behind. The tie case mixes "" and "Default" to
    // hold both names to the same layer.
    const Case cases[] = {
        {"layers back to front, whatever the order within them",
         {{"Front", "Foreground", -5, 0}, {"Back", "Background", 9, 0}, {"Middle", "", 0, 0}},
         {"Back", "Middle", "Front"}},
        {"within a layer, the sorting order",
         {{"High", "Default", 3, 0}, {"Low", "Default", -1, 0}, {"Zero", "Default", 0, 0}},
         {"Low", "Zero", "High"}},
        {"at one order, the farther (larger z) first",
         {{"Near", "Default", 0, -2}, {"Far", "Default", 0, 5}, {"Plane", "Default", 0, 0}},
         {"Far", "Plane", "Near"}},
        {"all equal: scene order", {{"A", "", 0, 0}, {"B", "Default", 0, 0}, {"C", "", 0, 0}}, {"A", "B", "C"}},
        {"an unlisted layer draws in Default",
         {{"Listed", "Foreground", 0, 0}, {"Unlisted", "NoSuchLayer", 0, 0}, {"Back", "Background", 0, 0}},
         {"Back", "Unlisted", "Listed"}},
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps the sprites of the case before out of the list.
        TestEngine t = layeredEngine();
        for (auto& [name, layer, order, z] : c.sprites) sprite(t, name, layer, order, z);
        EXPECT_EQ(drawnNames(*t), c.drawn) << c.what;
    }
}

// With layer, order and depth equal, a child comes right after its parent and before the parent's
// next sibling.
TEST(DrawList, ChildrenTakeTheirPlaceInSceneOrderAndTheWorldDepth) {
    TestEngine t = layeredEngine();
    SpriteRenderer& parent = sprite(t, "Parent", "", 0, 0);
    sprite(t, "Child", "", 0, 0, &parent.gameObject());
    sprite(t, "Sibling", "", 0, 0);
    EXPECT_EQ(drawnNames(*t), (std::vector<std::string>{"Parent", "Child", "Sibling"}));
    // The child's depth is its world depth: moving the parent back moves the child behind too.
    parent.transform().setPosition({0, 0, 3});
    // Parent and Child now both stand at z 3 and Sibling at 0. The farther pair goes first, and
    // the tie within the pair falls back to scene order.
    EXPECT_EQ(drawnNames(*t), (std::vector<std::string>{"Parent", "Child", "Sibling"}));
    parent.gameObject().child(0).transform().setLocalPosition({0, 0, -4});  // world z -1
    // The depths are now 3 for Parent, 0 for Sibling and 3 - 4 = -1 for Child. A subtree is not
    // kept together: Sibling is painted between the parent and its child.
    EXPECT_EQ(drawnNames(*t), (std::vector<std::string>{"Parent", "Sibling", "Child"}));
}

TEST(DrawList, LeavesOutWhatShowsNothing) {
    TestEngine t = layeredEngine();
    sprite(t, "Shown", "", 0, 0);
    // This switches off the renderer while its object stays active; the next line switches off the
    // object and leaves the renderer enabled. Either is enough to drop the sprite.
    sprite(t, "Disabled", "", 0, 0).setEnabled(false);
    sprite(t, "Inactive", "", 0, 0).gameObject().setActive(false);
    SpriteRenderer& parent = sprite(t, "InactiveParent", "", 0, 0);
    sprite(t, "UnderInactive", "", 0, 0, &parent.gameObject());
    // The child's own active flag is not touched, so it has to be left out on account of its
    // parent.
    parent.gameObject().setActive(false);
    ParticleSystem& idle = t->createObject("IdleEffect").addComponent<ParticleSystem>();
    // The flag is cleared before the first frame runs, so the effect stays idle and has no
    // particles to paint.
    idle.playOnAwake = false;
    t.frames(1);
    EXPECT_EQ(drawnNames(*t), (std::vector<std::string>{"Shown"}));
}

// Effects and tile maps go through the same keys as sprites. Within Default the orders 0, 1 and 2
// put the tiles between Floor and Player, and Sparks comes last through its layer, although it was
// created first.
TEST(DrawList, EffectsAndTileMapsSortWithTheSprites) {
    TestEngine t = layeredEngine();
    ParticleSystem& sparks = t->createObject("Sparks").addComponent<ParticleSystem>();
    sparks.sortingLayer = "Foreground";
    sparks.burstCount = 3;
    sparks.loop = true;
    Tilemap& map = t->createObject("Tiles").addComponent<Tilemap>();
    map.sortingOrder = 1;  // tile maps draw in Default, at their own order
    sprite(t, "Backdrop", "Background", 0, 0);
    sprite(t, "Player", "Default", 2, 0);
    sprite(t, "Floor", "Default", 0, 0);
    // The burst is emitted during a frame, and an effect without particles is left out of the
    // list, so collecting before this would lose Sparks.
    t.frames(1);
    ASSERT_GT(sparks.particleCount(), 0);

    DrawList list;
    list.collect(*t);
    std::vector<std::pair<std::string, DrawItem::Kind>> seen;
    for (const DrawItem& item : list.items()) seen.emplace_back(item.what->gameObject().name(), item.kind);
    using K = DrawItem::Kind;
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, K>>{{"Backdrop", K::Sprite},
                                                             {"Floor", K::Sprite},
                                                             {"Tiles", K::Tiles},
                                                             {"Player", K::Sprite},
                                                             {"Sparks", K::Particles}}));
    // The addresses are compared because an item refers to the component itself, not to a copy.
    // The accessor has to suit the item's kind: the last item is Particles, and index 2 is Tiles.
    EXPECT_EQ(&list.items().back().particles(), &sparks);
    EXPECT_EQ(&list.items()[2].tiles(), &map);
}

TEST(DrawList, TheFirstLightCountsAndOverlaysStackByOrder) {
    TestEngine t = layeredEngine();
    GlobalLight2D& off = t->createObject("DisabledLight").addComponent<GlobalLight2D>();
    off.setEnabled(false);
    GlobalLight2D& first = t->createObject("Light").addComponent<GlobalLight2D>();
    t->createObject("LaterLight").addComponent<GlobalLight2D>();
    // The pointer is returned so that the list can be compared by identity below.
    auto overlay = [&](const char* name, int order, bool aboveUi) {
        ScreenOverlay& o = t->createObject(name).addComponent<ScreenOverlay>();
        o.sortingOrder = order;
        o.aboveUi = aboveUi;
        return &o;
    };
    const ScreenOverlay* fade = overlay("Fade", 10, true);
    const ScreenOverlay* tint = overlay("Tint", 0, false);
    const ScreenOverlay* flash = overlay("Flash", 10, false);  // same order as Fade: scene order
    const ScreenOverlay* under = overlay("Under", -3, false);

    DrawList list;
    list.collect(*t);
    EXPECT_EQ(list.light(), &first);
    // Orders -3, 0, 10 and 10 run from low to high. Fade precedes Flash because it was created
    // first; their different aboveUi values play no part in the sorting.
    EXPECT_EQ(list.overlays(), (std::vector<const ScreenOverlay*>{under, tint, fade, flash}));
    EXPECT_TRUE(list.items().empty());
}

// No frame runs between the removal and the collecting, so destroyNow must take effect by itself.
// The reference to the removed sprite must not be used after that call.
TEST(DrawList, ARemovedObjectLeavesTheListAtOnce) {
    TestEngine t = layeredEngine();
    sprite(t, "Kept", "", 0, 0);
    SpriteRenderer& gone = sprite(t, "Gone", "", 0, 0);
    t->destroyNow(gone.gameObject());
    EXPECT_EQ(drawnNames(*t), (std::vector<std::string>{"Kept"}));
}

}  // namespace
