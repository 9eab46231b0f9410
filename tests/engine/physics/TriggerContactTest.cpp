// Trigger contacts: begin, stay and end as the game sees them, for every way a contact can end.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::TestEngine;

namespace {

using Events = std::vector<std::string>;

// A door-like static trigger at x = 0, and a dynamic mover coming from the left at 5 units/s
// (0.1 per step); their boxes first overlap after 5 steps.
struct DoorScene {
    TestEngine t;
    BoxCollider2D& door = box(t, "Door", {0, 0}, {1, 1}, true);
    ContactLog& doorLog = door.gameObject().addComponent<ContactLog>();
    BoxCollider2D& mover = box(t, "Mover", {-1.45f, 0}, {1, 1});
    Rigidbody2D& moverBody = body(mover.gameObject());
    ContactLog& moverLog = mover.gameObject().addComponent<ContactLog>();
    DoorScene() { moverBody.setVelocity({5, 0}); }
};

struct TriggerTest : ::testing::Test, DoorScene {};

TEST_F(TriggerTest, BeginThenStayEveryStepThenEnd) {
    step(t, 4);
    EXPECT_TRUE(doorLog.events.empty());
    step(t, 1);
    // The step a contact begins in also counts as a step of overlap.
    EXPECT_EQ(doorLog.events, (Events{"enter Mover", "stay Mover"}));
    EXPECT_EQ(moverLog.events, (Events{"enter Door", "stay Door"}));
    doorLog.clear();
    // The mover's centre goes on from -0.95 by 0.1 a step; at 1.05 the boxes are apart.
    step(t, 30);
    EXPECT_EQ(doorLog.count("enter Mover"), 0);
    EXPECT_EQ(doorLog.count("stay Mover"), 19);
    EXPECT_EQ(doorLog.count("exit Mover"), 1);
    EXPECT_EQ(doorLog.events.back(), "exit Mover");
    doorLog.clear();
    step(t, 5);
    EXPECT_TRUE(doorLog.events.empty());
    EXPECT_EQ(moverLog.count("exit Door"), 1);
}

TEST(TriggerContacts, ASideThatGoesEndsTheContactAtOnce) {
    struct Case {
        const char* name;
        std::function<void(DoorScene&)> end;
        bool moverHearsExit;  // the mover's own components still run after the change
    };
    const Case cases[] = {
        {"deactivated", [](DoorScene& f) { f.mover.gameObject().setActive(false); }, false},
        {"collider disabled", [](DoorScene& f) { f.mover.setEnabled(false); }, true},
        {"collider removed", [](DoorScene& f) { f.t->destroy(f.mover); }, true},
        {"object removed", [](DoorScene& f) { f.t->destroy(f.mover.gameObject()); }, false},
        {"trigger deactivated", [](DoorScene& f) { f.door.gameObject().setActive(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoorScene f;
        step(f.t, 10);
        ASSERT_EQ(f.doorLog.count("enter Mover"), 1);
        f.doorLog.clear();
        f.moverLog.clear();
        c.end(f);
        bool doorGone = std::string(c.name) == "trigger deactivated";
        // The exit arrives during the change itself, not at the next step.
        EXPECT_EQ(f.doorLog.events, doorGone ? Events{} : Events{"exit Mover"});
        EXPECT_EQ(f.moverLog.events, c.moverHearsExit ? Events{"exit Door"} : Events{});
        f.doorLog.clear();
        f.moverLog.clear();
        step(f.t, 3);
        EXPECT_TRUE(f.doorLog.events.empty());
        EXPECT_TRUE(f.moverLog.events.empty());
    }
}

TEST_F(TriggerTest, ReactivatedSideBeginsAgain) {
    step(t, 10);
    mover.gameObject().setActive(false);
    doorLog.clear();
    mover.gameObject().setActive(true);
    EXPECT_TRUE(doorLog.events.empty());  // contacts begin in a step
    step(t, 1);
    EXPECT_EQ(doorLog.events, (Events{"enter Mover", "stay Mover"}));
}

TEST(TriggerContacts, ChildColliderContactsReachTheParentBodysObject) {
    TestEngine t;
    GameObject& player = t->createObject("Player");
    auto& rb = body(player, BodyType::Kinematic);
    auto& playerLog = player.addComponent<ContactLog>();
    BoxCollider2D& reach = box(t, "HackReach", {0, 0}, {1, 1}, true, &player);
    reach.gameObject().transform().setLocalPosition({2, 0, 0});
    auto& reachLog = reach.gameObject().addComponent<ContactLog>();
    BoxCollider2D& guard = box(t, "Guard", {2.5f, 0});
    auto& guardLog = guard.gameObject().addComponent<ContactLog>();

    EXPECT_EQ(reach.attachedBody(), &rb);
    EXPECT_EQ(guard.attachedBody(), nullptr);
    step(t);
    EXPECT_EQ(reachLog.events, (Events{"enter Guard", "stay Guard"}));
    EXPECT_EQ(playerLog.events, (Events{"enter Guard", "stay Guard"}));
    EXPECT_EQ(guardLog.events, (Events{"enter HackReach", "stay HackReach"}));

    // Moving the body carries the child collider away.
    player.transform().setPosition(Vec3{-5, 0, 0});
    step(t);
    EXPECT_EQ(playerLog.events.back(), "exit Guard");
    EXPECT_EQ(reachLog.events.back(), "exit Guard");
}

// Writes its name into a shared list at each stay; `onStay` may change the scene meanwhile.
struct StayHeard : Component {
    std::string name;
    Events* heard = nullptr;
    std::function<void(StayHeard&)> onStay;
    void onTriggerStay(Collider&) override {
        heard->push_back(name);
        if (onStay) onStay(*this);
    }
};
struct HearsNothing : Component {};

TEST(TriggerContacts, StaysReachTheListenersTheObjectsHaveNow) {
    // Whoever hears stays is found once and remembered while the scene's objects keep their
    // components: a listener added, switched off or removed, or added by a stay itself, is heard
    // (or not) from that step on, on the collider's object and on its body's object alike.
    TestEngine t;
    Events heard;
    auto listener = [&](GameObject& o, const char* name) -> StayHeard& {
        auto& l = o.addComponent<StayHeard>();
        l.name = name;
        l.heard = &heard;
        return l;
    };
    BoxCollider2D& zone = box(t, "Zone", {0, 0}, {2, 2}, true);
    GameObject& walker = t->createObject("Walker");
    body(walker, BodyType::Kinematic);
    box(t, "Feet", {0, 0}, {1, 1}, false, &walker);  // its body is the walker's
    zone.gameObject().addComponent<HearsNothing>();
    StayHeard& first = listener(zone.gameObject(), "first");
    auto stepHears = [&](const Events& expected) {
        heard.clear();
        step(t);
        EXPECT_EQ(heard, expected);
    };
    stepHears({"first"});
    stepHears({"first"});
    walker.addComponent<HearsNothing>();
    StayHeard& second = listener(zone.gameObject(), "second");
    listener(walker, "walker");
    stepHears({"first", "second", "walker"});
    first.setEnabled(false);
    stepHears({"second", "walker"});
    t->destroy(second);
    stepHears({"walker"});
    first.setEnabled(true);
    // A stay that adds a listener to its own object: the newcomer hears in the same step.
    first.onStay = [&](StayHeard& self) {
        self.onStay = nullptr;
        listener(self.gameObject(), "newcomer");
    };
    stepHears({"first", "newcomer", "walker"});
    stepHears({"first", "newcomer", "walker"});
    // More listeners on an object than are remembered by their places.
    for (const char* name : {"third", "fourth", "fifth", "sixth"}) listener(zone.gameObject(), name);
    stepHears({"first", "newcomer", "third", "fourth", "fifth", "sixth", "walker"});
    walker.setActive(false);
    stepHears({});
}

TEST(TriggerContacts, KinematicPlayerMovedByItsTransformMeetsStaticTriggers) {
    TestEngine t;
    BoxCollider2D& player = box(t, "Player", {-3, 0});
    body(player.gameObject(), BodyType::Kinematic);
    auto& log = player.gameObject().addComponent<ContactLog>();
    box(t, "InfoArea", {0, 0}, {2, 2}, true);
    // Static against static never meets.
    BoxCollider2D& wall = box(t, "Wall", {0, 0}, {1, 1});
    auto& wallLog = wall.gameObject().addComponent<ContactLog>();

    step(t);
    EXPECT_TRUE(log.events.empty());
    player.transform().setPosition(Vec2{0.5f, 0});  // as a walking behaviour would
    step(t);
    EXPECT_EQ(log.events, (Events{"enter InfoArea", "stay InfoArea"}));
    step(t);
    EXPECT_EQ(log.events.back(), "stay InfoArea");
    player.transform().setPosition(Vec2{5, 0});
    step(t);
    EXPECT_EQ(log.events.back(), "exit InfoArea");
    // The kinematic body passes through the solid wall: no solid contact without a dynamic body.
    EXPECT_EQ(log.count("hit Wall"), 0);
    EXPECT_TRUE(wallLog.events.empty());
}

TEST(TriggerContacts, AStepEndsTheOldContactsBeforeItBeginsTheNewOnes) {
    TestEngine t;
    // The zone entered was made first, so its pair sorts before the one that ends.
    box(t, "Next", {5, 0}, {2, 2}, true);
    box(t, "Here", {0, 0}, {2, 2}, true);
    BoxCollider2D& player = box(t, "Player", {0, 0});
    body(player.gameObject(), BodyType::Kinematic);
    auto& log = player.gameObject().addComponent<ContactLog>();
    step(t);
    log.clear();
    player.transform().setPosition(Vec2{5, 0});
    step(t);
    EXPECT_EQ(log.events, (Events{"exit Here", "enter Next", "stay Next"}));
}

TEST(TriggerContacts, StaysLastWhileABodySleepsInsideAndEndWhenTheZoneMoves) {
    TestEngine t;
    box(t, "Ground", {0, -0.5f}, {30, 1});
    std::vector<ContactLog*> zones;
    for (int i = 0; i < 4; ++i) {
        BoxCollider2D& z = box(t, "Zone" + std::to_string(i), {-6.0f + 4.0f * float(i), 1}, {2, 2}, true);
        zones.push_back(&z.gameObject().addComponent<ContactLog>());
    }
    BoxCollider2D& crate = box(t, "Crate", {-2, 3});
    body(crate.gameObject(), BodyType::Dynamic, 1);
    step(t, 200);  // lands in zone 1 and falls asleep there
    ContactLog& home = *zones[1];
    EXPECT_EQ(home.count("enter Crate"), 1);
    EXPECT_EQ(home.count("exit Crate"), 0);
    int stays = home.count("stay Crate");
    step(t, 50);
    EXPECT_EQ(home.count("stay Crate"), stays + 50);
    for (int i : {0, 2, 3}) EXPECT_TRUE(zones[i]->events.empty()) << i;

    // A zone moved by its transform leaves the sleeping crate, and comes back to it.
    home.gameObject().transform().setPosition(Vec2{20, 1});
    step(t);
    EXPECT_EQ(home.events.back(), "exit Crate");
    home.gameObject().transform().setPosition(Vec2{-2, 1});
    step(t);
    EXPECT_EQ(home.events.back(), "stay Crate");
    EXPECT_EQ(home.count("enter Crate"), 2);
}

TEST(TriggerContacts, TwoTriggersMeetWhenOneHasABody) {
    TestEngine t;
    BoxCollider2D& a = box(t, "A", {0, 0}, {1, 1}, true);
    body(a.gameObject(), BodyType::Kinematic);
    auto& log = a.gameObject().addComponent<ContactLog>();
    box(t, "B", {0.5f, 0}, {1, 1}, true);
    box(t, "C", {-0.5f, 0}, {1, 1}, true);
    step(t);
    EXPECT_EQ(log.events, (Events{"enter B", "enter C", "stay B", "stay C"}));
}

TEST(TriggerContacts, ALayerChangeThatSeparatesThePairEndsItAtOnce) {
    TestEngine t;
    auto& w = world(t);
    const int player = 9, hidden = 15, enemy = 8;
    w.setLayersCollide(hidden, enemy, false);
    BoxCollider2D& p = box(t, "Player", {0, 0});
    p.gameObject().setLayer(player);
    body(p.gameObject());
    auto& playerLog = p.gameObject().addComponent<ContactLog>();
    BoxCollider2D& sight = box(t, "Sight", {0, 0}, {3, 3}, true);
    sight.gameObject().setLayer(enemy);
    auto& sightLog = sight.gameObject().addComponent<ContactLog>();
    step(t, 2);
    ASSERT_EQ(sightLog.count("enter Player"), 1);
    sightLog.clear();
    playerLog.clear();

    p.gameObject().setLayer(hidden);
    EXPECT_EQ(sightLog.events, (Events{"exit Player"}));
    EXPECT_EQ(playerLog.events, (Events{"exit Sight"}));
    EXPECT_EQ(w.overlapBoxFirst({0, 0}, {0.5f, 0.5f}, 1u << player), nullptr);
    step(t, 3);
    EXPECT_EQ(sightLog.events, (Events{"exit Player"}));

    p.gameObject().setLayer(player);
    step(t);
    EXPECT_EQ(sightLog.events.back(), "stay Player");
    EXPECT_EQ(sightLog.count("enter Player"), 1);
}

// A contact callback that removes, creates and reshapes objects, and makes a service on first use.
class Spawner : public Component {
public:
    struct Counter : EngineService {
        explicit Counter(Engine&) {}
        int made = 0;
    };
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().name().rfind("Shot", 0) != 0) return;
        engine().destroy(other.gameObject());
        GameObject& o = engine().createObject("Spark");
        o.addComponent<BoxCollider2D>().setTrigger(true);
        body(o, BodyType::Kinematic);
        engine().service<Counter>().made++;
        gameObject().getComponent<BoxCollider2D>()->setSize({4, 4});
    }
};

TEST(TriggerContacts, CallbacksMayRemoveCreateAndReshapeObjects) {
    TestEngine t;
    BoxCollider2D& trap = box(t, "Trap", {0, 0}, {1, 1}, true);
    trap.gameObject().addComponent<Spawner>();
    auto& trapLog = trap.gameObject().addComponent<ContactLog>();
    for (int i = 0; i < 3; ++i) body(box(t, "Shot" + std::to_string(i), {0, 0}).gameObject());
    t.frames(2);  // one step
    // Every shot was met in the same step, though the first enter already removed one; a shot
    // marked for removal gets no stay.
    EXPECT_EQ(t->service<Spawner::Counter>().made, 3);
    EXPECT_EQ(trapLog.events, (Events{"enter Shot0", "enter Shot1", "enter Shot2", "exit Shot0", "exit Shot1",
                                      "exit Shot2"}));
    EXPECT_EQ(t->find("Shot0"), nullptr);
    trapLog.clear();
    t.frames(2);
    EXPECT_EQ(trapLog.count("enter Spark"), 3);
    EXPECT_EQ(trap.bounds().size(), (Vec2{4, 4}));
}

}  // namespace
