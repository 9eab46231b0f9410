// Timed routines: clocks, order, ending with their component, nesting.
#include <gtest/gtest.h>

#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

class Waiter : public Component {
public:
    std::vector<std::string>* log = nullptr;
    int resumed = 0;

    Routine GameWait(float s, std::string name) {
        co_await seconds(s);
        log->push_back(name);
    }
    Routine RealWait(float s, std::string name) {
        co_await realSeconds(s);
        log->push_back(name);
    }
    Routine Forever() {
        while (true) {
            co_await nextFrame();
            ++resumed;
        }
    }
    Routine Child(std::string name) {
        co_await seconds(0.1f);
        log->push_back(name + " child");
    }
    Routine Parent() {
        log->push_back("parent begins");
        co_await Child("a");
        log->push_back("parent after child");
        co_await Child("b");
        log->push_back("parent ends");
    }
    Routine FrameWait(std::string name) {
        co_await nextFrame();
        log->push_back(name);
    }
    Routine UntilFlag(std::string name) {
        co_await until([this] { return flag; });
        log->push_back(name);
    }
    Routine RaiseFlag() {
        co_await nextFrame();
        flag = true;
        log->push_back("raised");
    }
    bool flag = false;
    Routine Immediate() {
        log->push_back("ran at once");
        co_return;
    }
    // Logs when its frame goes; may stop another routine as it goes.
    struct Goodbye {
        Waiter* w;
        std::string name;
        RoutineHandle alsoStop;
        ~Goodbye() {
            w->log->push_back(name + " gone");
            if (alsoStop) w->stopRoutine(alsoStop);
        }
    };
    Routine Lingering(std::string name, RoutineHandle alsoStop = {}) {
        Goodbye bye{this, std::move(name), alsoStop};
        co_await seconds(100);
    }
};

struct RoutineTest : ::testing::Test {
    TestEngine t;
    std::vector<std::string> log;
    Waiter& make() {
        auto& w = t->createObject("w").addComponent<Waiter>();
        w.log = &log;
        return w;
    }
};

TEST_F(RoutineTest, GameTimeWaitsStopWhilePausedRealTimeWaitsDoNot) {
    Waiter& w = make();
    w.startRoutine(w.GameWait(0.5f, "game"));
    w.startRoutine(w.RealWait(0.5f, "real"));
    t->time().setTimeScale(0);
    t.seconds(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    t->time().setTimeScale(1);
    t.seconds(0.51);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndZeroWaitResumesNextFrame) {
    Waiter& w = make();
    auto h = w.startRoutine(w.Immediate());
    EXPECT_EQ(log, (std::vector<std::string>{"ran at once"}));
    EXPECT_FALSE(t->routines().isRunning(h));  // finished already
    w.startRoutine(w.GameWait(0, "zero"));
    EXPECT_EQ(log.size(), 1u);
    t.frames(1);
    EXPECT_EQ(log.back(), "zero");
}

TEST_F(RoutineTest, DueRoutinesResumeInStartOrder) {
    Waiter& w = make();
    // Later-started routine waits less, but both are due in the same frame.
    w.startRoutine(w.GameWait(0.05f, "first started"));
    w.startRoutine(w.GameWait(0.04f, "second started"));
    t.frames(3);  // 0.05 s
    EXPECT_EQ(log, (std::vector<std::string>{"first started", "second started"}));
}

TEST_F(RoutineTest, EveryKindOfWaitResumesInStartOrderAndConditionsSeeEarlierResumes) {
    Waiter& w = make();
    w.startRoutine(w.GameWait(0, "timer"));
    w.startRoutine(w.UntilFlag("until"));  // before the routine that raises the flag: next frame
    w.startRoutine(w.FrameWait("frame"));
    w.startRoutine(w.RaiseFlag());
    w.startRoutine(w.UntilFlag("until after"));  // after it: the same frame
    t.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "frame", "raised", "until after"}));
    t.frames(1);
    EXPECT_EQ(log.back(), "until");
}

TEST_F(RoutineTest, StoppedWaitsNeverResumeTheRoutinesThatReuseTheirPlace) {
    // Far more routines than the scheduler keeps room for, each stopped during its wait while a
    // new one starts: only the survivors resume, once each, at their own times.
    Waiter& w = make();
    std::vector<RoutineHandle> stopped;
    for (int i = 0; i < 600; ++i) {
        stopped.push_back(w.startRoutine(w.GameWait(0.5f, "stopped")));
        if (i % 100 == 0) w.startRoutine(w.GameWait(0.02f * float(i / 100 + 1), "kept " + std::to_string(i / 100)));
    }
    for (RoutineHandle h : stopped) w.stopRoutine(h);
    for (int i = 0; i < 300; ++i) w.startRoutine(w.GameWait(1.0f, "late"));
    t.seconds(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"kept 0", "kept 1", "kept 2", "kept 3", "kept 4", "kept 5"}));
    EXPECT_EQ(t->routines().count(), 300u);
    t.seconds(0.5);
    EXPECT_EQ(log.size(), 306u);
    EXPECT_EQ(t->routines().count(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentOrItsObjectsDeactivation) {
    Waiter& w = make();
    w.startRoutine(w.Forever());
    t.frames(3);
    EXPECT_EQ(w.resumed, 3);
    w.gameObject().setActive(false);
    w.gameObject().setActive(true);
    t.frames(3);
    EXPECT_EQ(w.resumed, 3);  // ended with the deactivation, not paused

    Waiter& v = make();
    v.startRoutine(v.GameWait(0.1f, "never"));
    t->destroy(v.gameObject());
    t.frames(20);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t->routines().count(), 0u);
}

TEST_F(RoutineTest, StopOneOrAllAndNestedRoutines) {
    Waiter& w = make();
    auto a = w.startRoutine(w.GameWait(0.1f, "a"));
    w.startRoutine(w.GameWait(0.1f, "b"));
    w.stopRoutine(a);
    t.seconds(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    log.clear();

    w.startRoutine(w.Parent());
    t.seconds(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "a child", "parent after child", "b child",
                                             "parent ends"}));
    log.clear();
    w.startRoutine(w.Parent());
    t.seconds(0.05);
    w.stopAllRoutines();  // stops the parent in the middle of its child
    t.seconds(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins"}));
}

TEST_F(RoutineTest, EndedRoutinesGoInStartOrderAndTheOthersStayStoppable) {
    // Short routines end in between, so that the long ones are kept in shuffled places.
    Waiter& w = make();
    Waiter& other = make();
    std::vector<RoutineHandle> kept;
    for (int i = 0; i < 6; ++i) {
        other.startRoutine(other.GameWait(0.05f * float(i + 1), "short"));
        kept.push_back(w.startRoutine(w.Lingering("r" + std::to_string(i))));
    }
    t.seconds(0.5);
    ASSERT_EQ(log.size(), 6u);
    log.clear();
    // One by its handle, then all at once: frames go in the order their routines started.
    w.stopRoutine(kept[4]);
    EXPECT_EQ(log, (std::vector<std::string>{"r4 gone"}));
    log.clear();
    w.stopAllRoutines();
    EXPECT_EQ(log, (std::vector<std::string>{"r0 gone", "r1 gone", "r2 gone", "r3 gone", "r5 gone"}));
    EXPECT_EQ(t->routines().count(), 0u);
    for (RoutineHandle h : kept) EXPECT_FALSE(t->routines().isRunning(h));

    // A routine stopped by the end of another goes in the same pass.
    log.clear();
    RoutineHandle second = other.startRoutine(other.Lingering("second"));
    w.startRoutine(w.Lingering("first", second));
    w.stopAllRoutines();
    EXPECT_EQ(log, (std::vector<std::string>{"first gone", "second gone"}));
    EXPECT_EQ(t->routines().count(), 0u);
}

}  // namespace
