// The order of callbacks in a frame, first runs, removals and loads at the end of the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "engine/core/TypeRegistry.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Null between tests, in which case the recorders drop what they hear. A callback that comes while
// a fixture is being destroyed then writes nowhere.
std::vector<std::string>* g_calls = nullptr;  // the recorder of the test that runs

// Each callback adds "object.callback" to the shared list, so one list shows the order across
// several objects and, with the services below, across the engine.
class Recorder : public Component {
public:
    void awake() override { rec("awake"); }
    void onEnable() override { rec("onEnable"); }
    void start() override { rec("start"); }
    void fixedUpdate() override { rec("fixedUpdate"); }
    void update() override {
        rec("update");
        // The flag is set before the routine starts, so later updates do not start a second one.
        if (routineOnFirstUpdate && !started) {
            started = true;
            startRoutine(Tick());
        }
    }
    void lateUpdate() override { rec("lateUpdate"); }
    void onDisable() override { rec("onDisable"); }
    void onDestroy() override { rec("onDestroy"); }
    bool routineOnFirstUpdate = false;
    bool started = false;

    // The wait comes before the record, so "routine" appears when the routine is resumed and not
    // when it is started. The loop has no end of its own and gives up control only at the wait.
    Routine Tick() {
        while (true) {
            co_await nextFrame();
            rec("routine");
        }
    }

private:
    void rec(const char* what) {
        // The name is read at the time of the call, so an object renamed before its callbacks is
        // recorded under the new name.
        if (g_calls) g_calls->push_back(gameObject().name() + "." + what);
    }
};

// Looks itself up by name and by type as it goes: the engine must not answer from a memory of
// the scene from before the change that is being delivered.
class Seeker : public Component {
public:
    GameObject* foundOnDisable = nullptr;
    Component* typeOnDisable = nullptr;
    // Both lookups are made inside the callback and their answers stored, because asking after the
    // removal would not show what the engine answered during it.
    void onDisable() override {
        foundOnDisable = engine().find(gameObject().name());
        typeOnDisable = engine().findFirstByTypeName("Seeker");
    }
    static void describe(TypeBuilder<Seeker>&) {}
};
// The tests look this component up by the text "Seeker", so it is registered; Recorder is added by
// its C++ type only and needs no such name.
ENGINE_REGISTER_COMPONENT(Seeker)

struct FrameTest : ::testing::Test {
    // Declared before the engine, so the list is destroyed after it. TearDown() has cleared
    // g_calls before either goes.
    std::vector<std::string> calls;
    TestEngine t;
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    // The reference is to a component inside the engine and is good only until that component or
    // its object is removed.
    Recorder& add(const std::string& name) {
        return t->createObject(name).addComponent<Recorder>();
    }
};

TEST_F(FrameTest, CallbacksRunInFrameOrder) {
    Recorder& a = add("a");
    a.routineOnFirstUpdate = true;
    add("b");
    // Both callbacks run within addComponent(), before any frame, so a is finished before b
    // begins.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));
    calls.clear();

    // 1/60 s: no physics step is due in the first frame (0.0167 < 0.02).
    t.frames(1);
    // The phases go across the objects: all starts, then all updates, then all late updates, with
    // the objects in the order they were made.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.lateUpdate",
                                               "b.lateUpdate"}));
    calls.clear();
    // Second frame: game time 0.033, one step due; the routine started in the last update
    // resumes after this frame's updates and before the after-frame callbacks.
    t.frames(1);
    // No start appears again. Of the 0.033 seconds the step uses 0.02, and the rest counts towards
    // the next step.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.fixedUpdate", "b.fixedUpdate", "a.update", "b.update",
                                               "a.routine", "a.lateUpdate", "b.lateUpdate"}));
}

// Services that declare some of the per-frame hooks, one of them through a base class.
class LateService : public EngineService {
public:
    // The engine makes services itself through service<T>() and passes itself in, so the
    // constructor must take it even though it is not used.
    explicit LateService(Engine&) {}
    void afterLateUpdate() override { rec("afterLateUpdate"); }
    void endOfFrame() override { rec("endOfFrame"); }

protected:
    // Uses the virtual name(), so the same inherited hook is recorded as "late" or as "stepping"
    // depending on the service it runs on.
    void rec(const char* what) const {
        if (g_calls) g_calls->push_back(std::string(name()) + "." + what);
    }
    virtual const char* name() const { return "late"; }
};
// Overrides physicsStep itself and inherits the other two hooks, so the engine must also notice
// hooks that are overridden in a base class.
class SteppingService : public LateService {
public:
    using LateService::LateService;
    void physicsStep(float) override { rec("physicsStep"); }

private:
    const char* name() const override { return "stepping"; }
};
class PointerService : public EngineService {
public:
    explicit PointerService(Engine&) {}
    void beforeUpdate() override {
        if (g_calls) g_calls->push_back("pointer.beforeUpdate");
    }
};

TEST_F(FrameTest, ServicesHearTheHooksTheyDeclareInTheOrderTheyCame) {
    add("a");
    // The order of these three requests decides the order within a hook: the stepping service is
    // asked for before the late one and so hears afterLateUpdate and endOfFrame first.
    t->service<SteppingService>();
    t->service<PointerService>();
    t->service<LateService>();
    t.frames(1);  // no step in the first frame
    calls.clear();
    t.frames(1);
    // Each service hook has its place around the components: physicsStep after their fixedUpdate,
    // beforeUpdate ahead of their update, afterLateUpdate behind their lateUpdate. A service is
    // not listed for a hook it does not override.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.fixedUpdate", "stepping.physicsStep", "pointer.beforeUpdate",
                                               "a.update", "a.lateUpdate", "stepping.afterLateUpdate",
                                               "late.afterLateUpdate", "stepping.endOfFrame", "late.endOfFrame"}));
}

TEST_F(FrameTest, FiftyPhysicsStepsPerSecondOfGameTimeAndNoneWhilePaused) {
    add("a");
    t.frames(60);
    int steps = int(std::count(calls.begin(), calls.end(), "a.fixedUpdate"));
    // 60 frames of 1/60 s make one second, and 1 / 0.02 = 50 steps. Rounding while the time adds
    // up must not lose or add one.
    EXPECT_EQ(steps, 50);
    calls.clear();
    t->time().setTimeScale(0);
    t.frames(30);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.fixedUpdate"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.update"), 30);  // frames still run
}

TEST_F(FrameTest, InactiveObjectsGetNoCallbacksAndAwakeWaitsForActivation) {
    GameObject& o = t->createObject("sleeper");
    // Switched off before the component is added, as otherwise awake and onEnable would run at
    // once inside addComponent().
    o.setActive(false);
    o.setName("s");
    o.addComponent<Recorder>();
    t.frames(3);
    EXPECT_TRUE(calls.empty());
    o.setActive(true);
    // Activation delivers both callbacks immediately, with no frame in between; start waits for
    // the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"s.awake", "s.onEnable"}));
    calls.clear();
    t.frames(1);
    EXPECT_EQ(calls.front(), "s.start");
    calls.clear();
    o.setActive(false);
    // onDisable is immediate too: no frame runs between setActive() and this check.
    EXPECT_EQ(calls, (std::vector<std::string>{"s.onDisable"}));
}

TEST_F(FrameTest, DisabledComponentIsAwokenButNotStartedOrUpdated) {
    GameObject& o = t->createObject("x");
    o.setActive(false);
    auto& r = o.addComponent<Recorder>();
    // The component is disabled while its object is still inactive, so that it has not yet been
    // enabled when the object is switched on.
    r.setEnabled(false);
    o.setActive(true);
    t.frames(2);
    // Awake goes with the object's activation and the other callbacks with the component being
    // enabled, so two frames add nothing more.
    EXPECT_EQ(calls, (std::vector<std::string>{"x.awake"}));
    calls.clear();
    r.setEnabled(true);
    t.frames(1);
    // Awake is not repeated. Game time passes 0.04 in this frame, so a physics step is due, but a
    // component that has not started yet gets no fixedUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"x.onEnable", "x.start", "x.update", "x.lateUpdate"}));
}

TEST_F(FrameTest, ChangesEarlierInAFrameDecideWhetherLaterComponentsGetTheirCallbacks) {
    // The switcher updates first and changes the target (under a parent) once; the target's own
    // callbacks that frame show what the frame made of it.
    class Switcher : public Component {
    public:
        std::function<void()> change;
        void update() override {
            if (change) change();
            // Cleared after the call, so the change happens in one frame only and the frame after
            // it shows the lasting effect.
            change = nullptr;
        }
    };
    // called tells whether the target still gets update and lateUpdate in the very frame of the
    // change.
    struct Case {
        const char* what;
        std::function<void(Engine&, GameObject& parent, Recorder& target)> change;
        bool called;
    };
    // Off and on again within the switcher's update must leave no trace that frame. Destroying an
    // object or its parent silences the target at once, while a component destroyed by itself
    // still finishes the frame.
    const Case cases[] = {
        {"disabled", [](Engine&, GameObject&, Recorder& r) { r.setEnabled(false); }, false},
        {"disabled and enabled again",
         [](Engine&, GameObject&, Recorder& r) {
             r.setEnabled(false);
             r.setEnabled(true);
         },
         true},
        {"parent switched off", [](Engine&, GameObject& p, Recorder&) { p.setActive(false); }, false},
        {"parent switched off and on",
         [](Engine&, GameObject& p, Recorder&) {
             p.setActive(false);
             p.setActive(true);
         },
         true},
        {"object destroyed", [](Engine& e, GameObject&, Recorder& r) { e.destroy(r.gameObject()); }, false},
        {"parent destroyed", [](Engine& e, GameObject& p, Recorder&) { e.destroy(p); }, false},
        {"component destroyed: it goes at the end of the frame",
         [](Engine& e, GameObject&, Recorder& r) { e.destroy(r); }, true},
    };
    for (const Case& c : cases) {
        // Every case has an engine of its own beside the fixture's. Both would record into calls,
        // but only this one has a recorder and runs frames.
        TestEngine e;
        // Made first so that it updates first; if the target came before it, the change would be
        // too late to affect the target's update.
        auto& switcher = e->createObject("switcher").addComponent<Switcher>();
        GameObject& parent = e->createObject("parent");
        Recorder& target = e->createObject("target", &parent).addComponent<Recorder>();
        // Gets the target started, so its first-run callbacks are over before the change.
        e.frames(2);
        calls.clear();
        // Captures by reference, which works because the change runs inside the frames(1) just
        // below, while all of these still exist.
        switcher.change = [&] { c.change(*e, parent, target); };
        e.frames(1);
        // Exactly one is asked for, so a callback delivered twice counts as wrong too.
        const bool updated = std::count(calls.begin(), calls.end(), "target.update") == 1;
        const bool late = std::count(calls.begin(), calls.end(), "target.lateUpdate") == 1;
        EXPECT_EQ(updated, c.called) << c.what;
        EXPECT_EQ(late, c.called) << c.what;
        calls.clear();
        e.frames(1);
        const bool next = std::count(calls.begin(), calls.end(), "target.update") == 1;
        // The wording of the case matters here: any description containing "destroyed" expects no
        // update in the next frame. The destroyed component is the case that needs this, since it
        // is called in this frame and gone in the next.
        EXPECT_EQ(next, c.called && std::string_view(c.what).find("destroyed") == std::string_view::npos) << c.what;
    }
}

TEST_F(FrameTest, RemovalHappensAtTheEndOfTheFrameAndReferencesGoEmpty) {
    class Remover : public Component {
    public:
        Ref<GameObject> victim;
        void update() override {
            // The reference goes empty once the object is removed, so the test before the
            // dereference is needed in later updates.
            if (victim) engine().destroy(*victim);
            stillThere = bool(victim);
        }
        bool stillThere = false;
    };
    Recorder& v = add("v");
    t.frames(1);
    auto& remover = t->createObject("remover").addComponent<Remover>();
    remover.victim = &v.gameObject();
    // A reference to the component, beside the one to its object, since both must go empty when
    // the object is removed.
    Ref<Component> ref(&v);
    calls.clear();
    t.frames(1);
    EXPECT_TRUE(remover.stillThere);  // marked, not yet gone, during the frame
    EXPECT_FALSE(ref);                // gone after the frame
    EXPECT_FALSE(remover.victim);
    EXPECT_EQ(t->find("v"), nullptr);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "v.onDestroy"), calls.end());
}

TEST_F(FrameTest, DelayedRemovalFollowsGameTime) {
    Recorder& v = add("v");
    Ref<GameObject> ref(&v.gameObject());
    // The delay counts game time: 0.45 s pass, then none during the two paused seconds, then 0.1
    // s. The sum is 0.55, beyond 0.5 only at the last stretch.
    t->destroy(v.gameObject(), 0.5f);
    t.seconds(0.45);
    EXPECT_TRUE(ref);
    t->time().setTimeScale(0);
    t.seconds(2);
    EXPECT_TRUE(ref);  // paused: no game time passes
    t->time().setTimeScale(1);
    t.seconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(FrameTest, FindByNameAndPathSkipsInactiveUnlessAsked) {
    GameObject& bg = t->createObject("Background");
    GameObject& fx = t->createObject("FXRedAlert", &bg);
    t->createObject("Deep", &fx);
    EXPECT_EQ(t->find("Background/FXRedAlert"), &fx);
    // The first name may match at any depth, so the object is found without naming its parent.
    EXPECT_EQ(t->find("FXRedAlert"), &fx);
    EXPECT_EQ(t->find("FXRedAlert/Deep"), &fx.child(0));
    EXPECT_EQ(t->find("Background/Deep"), nullptr);  // only direct children after the first name
    fx.setActive(false);
    EXPECT_EQ(t->find("Background/FXRedAlert"), nullptr);
    EXPECT_EQ(t->findAny("Background/FXRedAlert"), &fx);
    // path() is built from the tree and works for an inactive object as well.
    EXPECT_EQ(fx.path(), "Background/FXRedAlert");
}

TEST_F(FrameTest, RepeatedLookupsFollowEveryChangeOfTheTree) {
    GameObject& hud = t->createObject("Hud");
    GameObject& a = t->createObject("Panel", &hud);
    for (int i = 0; i < 2; ++i) {  // the second round answers from what the first found
        EXPECT_EQ(t->find("Panel"), &a);
        EXPECT_EQ(t->find("Hud/Panel"), &a);
        // Asked twice as well, so that "nothing found" is also an answer the engine might
        // remember; adding the Seeker below must replace it.
        EXPECT_EQ(t->findFirstByTypeName("Seeker"), nullptr);
    }
    Seeker& s = a.addComponent<Seeker>();
    EXPECT_EQ(t->findFirstByTypeName("Seeker"), &s);
    // Only the parent is switched off. The lookups must treat the child as inactive although its
    // own flag was not touched.
    hud.setActive(false);
    EXPECT_EQ(t->find("Panel"), nullptr);
    EXPECT_EQ(t->findAny("Panel"), &a);
    EXPECT_EQ(t->findFirstByTypeName("Seeker"), nullptr);
    hud.setActive(true);
    EXPECT_EQ(t->find("Panel"), &a);
    a.setName("Menu");
    EXPECT_EQ(t->find("Panel"), nullptr);
    EXPECT_EQ(t->find("Hud/Menu"), &a);

    // A second object of the same name comes first once it is moved ahead in scene order.
    GameObject& b = t->createObject("Menu");
    // Scene order is Hud, its child a, then the root b, so a comes first. After the two moves it
    // is Hud, its child b, then a, and b comes first.
    EXPECT_EQ(t->find("Menu"), &a);
    a.setParent(nullptr);
    b.setParent(&hud);
    EXPECT_EQ(t->find("Menu"), &b);
    EXPECT_EQ(t->find("Hud/Menu"), &b);
    b.setName("Other");
    EXPECT_EQ(t->find("Menu"), &a);

    // Removal: the object's own onDisable no longer finds it, and afterwards nothing does.
    t->destroy(a);
    EXPECT_EQ(s.foundOnDisable, nullptr);
    EXPECT_EQ(s.typeOnDisable, nullptr);
    EXPECT_EQ(t->find("Menu"), nullptr);
    EXPECT_EQ(t->find("Other"), &b);
    EXPECT_EQ(t->findFirstByTypeName("Seeker"), nullptr);
    Seeker& again = b.addComponent<Seeker>();
    EXPECT_EQ(t->findFirstByTypeName("Seeker"), &again);
    // Only the component is destroyed; its object b stays, so the lookup by type has to follow
    // components as well as objects.
    t->destroy(again);
    EXPECT_EQ(t->findFirstByTypeName("Seeker"), nullptr);
}

TEST_F(FrameTest, ReparentingKeepsTheWorldPosition) {
    GameObject& a = t->createObject("a");
    a.transform().setPosition(Vec3{10, 5, 0});
    a.transform().setLocalScale({2, 2, 1});
    GameObject& b = t->createObject("b");
    b.transform().setPosition(Vec3{12, 7, 0});
    b.setParent(&a);
    // The parent stands at 10 with scale 2, so the world x of 12 becomes (12 - 10) / 2 = 1.
    EXPECT_FLOAT_EQ(b.transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(b.transform().position().x, 12);
    EXPECT_FLOAT_EQ(b.transform().position().y, 7);
    b.setParent(nullptr);
    // Taking the parent away converts back, 10 + 1 * 2 = 12, so the object does not jump.
    EXPECT_FLOAT_EQ(b.transform().position().x, 12);
    EXPECT_EQ(t->find("b"), &b);
}

}  // namespace
