// The animation state machine: parameters, transitions, triggers, events, pictures, files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationLibrary.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/core/FieldWrite.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using nlohmann::json;
using testing_support::TestEngine;

namespace {

/// Records the operations that animation events call, with the animator's state time.
class EventLog : public Component {
public:
    // Kept in firing order with the argument in the text, so one comparison checks which
    // operations ran, with what and when relative to each other.
    std::vector<std::string> calls;
    void ping() { record("ping"); }
    void count(int n) { record("count " + std::to_string(n)); }
    void say(const std::string& s) { record("say " + s); }
    // Moves the animator to another state from inside one of its own events. The controller must
    // have a state named "Other", and the call is recorded first so that the log shows it ran.
    void jumpAway() {
        record("jumpAway");
        getComponent<Animator>()->play("Other");
    }
    // Event data and callOperation() find operations by these names. The bad-file test relies on
    // "fly" not being among them.
    static void describe(TypeBuilder<EventLog>& type) {
        type.operation("ping", &EventLog::ping)
            .operation("count", &EventLog::count)
            .operation("say", &EventLog::say)
            .operation("jumpAway", &EventLog::jumpAway);
    }

private:
    void record(std::string what) { calls.push_back(std::move(what)); }
};
ENGINE_REGISTER_COMPONENT(EventLog)

/// A second component with the same operation, for events that name no component.
class EchoLog : public Component {
public:
    int pings = 0;
    void ping() { ++pings; }
    static void describe(TypeBuilder<EchoLog>& type) { type.operation("ping", &EchoLog::ping); }
};
ENGINE_REGISTER_COMPONENT(EchoLog)

struct AnimatorTest : ::testing::Test {
    // Declared before the pointers because it owns what they point to; they stay null in tests
    // that do not call make().
    TestEngine t;
    GameObject* object = nullptr;
    Animator* anim = nullptr;
    EventLog* events = nullptr;

    // Puts the JSON into the library under a path, so no file is needed, then builds an object
    // whose animator uses that path. An ASSERT returns from make() alone, not from the calling
    // test, so after a refused controller the three pointers are still null.
    void make(const json& controller) {
        std::string error;
        ASSERT_TRUE(t->service<AnimationLibrary>().add("animations/test.json", controller, error)) << error;
        object = &t->createObject("Thing");
        events = &object->addComponent<EventLog>();
        anim = &object->addComponent<Animator>();
        // Comes after add(), since the path must already be known to the library when the animator
        // asks for it.
        anim->setController("animations/test.json");
    }
};

TEST_F(AnimatorTest, WithoutAFileItIsAParameterStore) {
    GameObject& o = t->createObject("Fade");
    Animator& a = o.addComponent<Animator>();
    EXPECT_FALSE(a.getBool("Fade"));  // unknown reads as the default and is not created
    EXPECT_FALSE(a.hasParameter("Fade"));
    // The first write creates the parameter, and the setter used decides its kind.
    a.setBool("Fade", true);
    a.setInteger("state", 8);
    a.setFloat("jumpVelocity", -2.5f);
    a.setTrigger("Slide");
    // Some frames pass to show that without a state machine nothing clears or consumes the stored
    // values.
    t.frames(3);
    EXPECT_TRUE(a.getBool("Fade"));
    EXPECT_EQ(a.getInteger("state"), 8);
    EXPECT_FLOAT_EQ(a.getFloat("jumpVelocity"), -2.5f);
    EXPECT_TRUE(a.getBool("Slide"));  // no transition consumes it
    a.resetTrigger("Slide");
    EXPECT_FALSE(a.getBool("Slide"));
    EXPECT_EQ(a.currentState(), "");

    // A parameter keeps its kind: a mismatched write is refused and reported once.
    a.setFloat("state", 1);
    // The second mismatched write is there to show that the report is not repeated.
    a.setFloat("state", 2);
    EXPECT_EQ(a.getInteger("state"), 8);
    EXPECT_EQ(t->log().count("parameter \"state\" is a int, not a float"), 1);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    make({{"parameters", {{{"name", "Attack"}, {"type", "trigger"}}, {{"name", "Other"}, {"type", "trigger"}}}},
          {"states", {{{"name", "Idle"}}, {{"name", "Attack"}, {"length", 0.25}, {"loop", false}}}},
          {"transitions",
           {{{"from", "Idle"}, {"to", "Attack"}, {"conditions", {{{"parameter", "Attack"}}}}},
            {{"from", "Attack"}, {"to", "Idle"}, {"exitTime", 1}}}}});
    // No state is marked as the start, so the first one listed, Idle, is entered.
    t.frames(1);
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->setTrigger("Attack");
    anim->setTrigger("Other");
    t.frames(1);
    EXPECT_EQ(anim->currentState(), "Attack");
    EXPECT_FALSE(anim->getBool("Attack"));
    EXPECT_TRUE(anim->getBool("Other"));  // not used by the transition taken
    // An exit time of 1 means the end of the state: Attack lasts 0.25 s, so 0.3 s is enough to
    // bring Idle back.
    t.seconds(0.3);
    EXPECT_EQ(anim->currentState(), "Idle");  // back, and the spent trigger does not fire again
    t.seconds(0.5);
    EXPECT_EQ(anim->currentState(), "Idle");

    // A trigger set while its state is not current waits until it can be used.
    anim->play("Attack");
    // No transition out of Attack reads this trigger, so it stays set until Idle is current again.
    anim->setTrigger("Attack");
    // Attack ends at about 0.25 s, Idle uses the waiting trigger and Attack begins anew. That
    // second run would last until about 0.5 s, so it is still current at 0.3 s.
    t.seconds(0.3);
    EXPECT_EQ(anim->currentState(), "Attack");  // Idle took it on arrival
    EXPECT_FALSE(anim->getBool("Attack"));
}

TEST_F(AnimatorTest, EventFiresAtItsTimeAndAgainOnlyWhenTheStateLoops) {
    // The events are listed out of time order on purpose: the one at 0.0 must fire before the one
    // at 0.5. Only the first names its component.
    make({{"states",
           {{{"name", "Loop"},
             {"length", 1.0},
             {"loop", true},
             {"events",
              {{{"time", 0.5}, {"component", "EventLog"}, {"operation", "count"}, {"argument", 7}},
               {{"time", 0.0}, {"operation", "say"}, {"argument", "start"}}}}}}}});
    // An event at time 0 fires when the state begins, not just when a loop comes round to it.
    t.seconds(0.45);
    EXPECT_EQ(events->calls, (std::vector<std::string>{"say start"}));
    t.seconds(0.1);  // 0.55
    EXPECT_EQ(events->calls, (std::vector<std::string>{"say start", "count 7"}));
    t.seconds(0.4);  // 0.95: still the first pass
    EXPECT_EQ(events->calls.size(), 2u);
    t.seconds(0.1);  // 1.05: the second pass begins
    EXPECT_EQ(events->calls.back(), "say start");
    // The second pass began at 1.0, so its event at 0.5 is due at 1.5.
    t.seconds(0.5);  // 1.55
    EXPECT_EQ(events->calls, (std::vector<std::string>{"say start", "count 7", "say start", "count 7"}));
}

TEST_F(AnimatorTest, EventOfAOneShotStateFiresOnceAndAnEventMayMoveTheAnimation) {
    make({{"states",
           {{{"name", "Once"},
             {"length", 0.5},
             {"loop", false},
             {"events", {{{"time", 0.2}, {"operation", "ping"}}, {{"time", 0.3}, {"operation", "jumpAway"}},
                         {{"time", 0.4}, {"operation", "ping"}}}}},
            {{"name", "Other"}}}}});
    // Added after the controller was set, so an event without a component name must also reach
    // components that arrive later.
    EchoLog& echo = object->addComponent<EchoLog>();
    // Far longer than the 0.5 s state, so a second firing would show up in the lists.
    t.seconds(2);
    // Both components with "ping" hear the event; the jump at 0.3 leaves the state, so its
    // 0.4 event never fires.
    EXPECT_EQ(events->calls, (std::vector<std::string>{"ping", "jumpAway"}));
    EXPECT_EQ(echo.pings, 1);
    EXPECT_EQ(anim->currentState(), "Other");
}

TEST_F(AnimatorTest, AnyStateTransitionIsTriedFirstAndDoesNotReenterItsTarget) {
    // The any-state transition is listed last, so when it wins it is because of its kind and not
    // its place in the file.
    make({{"parameters", {{{"name", "Dead"}, {"type", "bool"}}, {{"name", "Walk"}, {"type", "bool"}}}},
          {"states", {{{"name", "Idle"}}, {{"name", "Walk"}}, {{"name", "Death"}, {"length", 1}}}},
          {"transitions",
           {{{"from", "Idle"}, {"to", "Walk"}, {"conditions", {{{"parameter", "Walk"}}}}},
            {{"anyState", true}, {"to", "Death"}, {"conditions", {{{"parameter", "Dead"}}}}}}}});
    anim->setBool("Walk", true);
    t.frames(1);
    EXPECT_EQ(anim->currentState(), "Walk");
    anim->setBool("Dead", true);
    t.frames(1);
    EXPECT_EQ(anim->currentState(), "Death");
    // Dead stays true all this time. If Death could enter itself again, its time would be reset on
    // each frame and remain near 0.
    t.seconds(0.5);
    EXPECT_EQ(anim->currentState(), "Death");
    // Death is 1 s long, so 0.5 s is half of it; the tolerance covers one frame of 1/60 s, about
    // 0.017.
    EXPECT_NEAR(anim->normalizedTime(), 0.5, 0.02);  // not restarted every frame

    // From Idle with both conditions true, the any-state transition wins.
    anim->play("Idle");
    // Walk and Dead are both still true from above, so both transitions out of Idle are open in
    // this frame.
    t.frames(1);
    EXPECT_EQ(anim->currentState(), "Death");
}

TEST_F(AnimatorTest, NumberConditionsCompareAsWritten) {
    // The state machine moves from A to B exactly when "value op threshold" holds, and moves says
    // whether it should.
    struct Case {
        const char* kind;
        const char* op;
        float threshold;
        float value;
        bool moves;
    };
    // Most rows sit on or next to the boundary, where > and >= or < and <= differ: with threshold
    // 2 and value 2, ">" stays in A and ">=" goes to B.
    const Case cases[] = {
        {"int", "==", 2, 2, true},     {"int", "==", 2, 3, false},     {"int", "!=", 2, 3, true},
        {"int", ">", 2, 2, false},     {"int", ">=", 2, 2, true},      {"float", "<", 0.1f, 0.05f, true},
        {"float", "<", 0.1f, 0.1f, false}, {"float", "<=", 0.1f, 0.1f, true}, {"float", ">", -1, -0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.op + " " + std::to_string(c.threshold) + " with " +
                     std::to_string(c.value));
        // Each case gets its own engine, so no parameter value or controller carries over from the
        // one before.
        TestEngine e;
        json ctrl = {{"parameters", {{{"name", "p"}, {"type", c.kind}}}},
                     {"states", {{{"name", "A"}}, {{"name", "B"}}}},
                     {"transitions", {{{"from", "A"}, {"to", "B"}, {"conditions", {{{"parameter", "p"}, {"op", c.op}}}}}}}};
        // A reference into ctrl, so the threshold filled in below becomes part of the controller
        // that is added afterwards.
        json& cond = ctrl["transitions"][0]["conditions"][0];
        // An int parameter gets its threshold as a JSON whole number, a float parameter as a
        // fraction.
        if (std::string(c.kind) == "int") cond["value"] = int(c.threshold);
        else cond["value"] = c.threshold;
        std::string error;
        ASSERT_TRUE(e->service<AnimationLibrary>().add("a.json", ctrl, error)) << error;
        Animator& a = e->createObject("x").addComponent<Animator>();
        a.setController("a.json");
        // The setter has to match the declared kind, because a write of another kind is refused
        // and the condition would see the old value.
        if (std::string(c.kind) == "int") a.setInteger("p", int(c.value));
        else a.setFloat("p", c.value);
        e.frames(1);
        EXPECT_EQ(a.currentState(), c.moves ? "B" : "A");
    }
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheStateAndSpeedScalesTime) {
    make({{"states", {{{"name", "Opening"}, {"length", 0.5}, {"loop", false}}, {{"name", "Open"}}}},
          {"transitions", {{{"from", "Opening"}, {"to", "Open"}, {"exitTime", 1}}}}});
    // 0.45 s of a 0.5 s state is a normalized time of 0.9, short of the exit time of 1.
    t.seconds(0.45);
    EXPECT_EQ(anim->currentState(), "Opening");
    EXPECT_NEAR(anim->normalizedTime(), 0.9, 0.01);
    t.seconds(0.1);
    EXPECT_EQ(anim->currentState(), "Open");

    anim->play("Opening");
    anim->speed = 2;
    // At double speed 0.26 s counts as 0.52 s, just past the state's 0.5 s; at normal speed it
    // would be only half way.
    t.seconds(0.26);
    EXPECT_EQ(anim->currentState(), "Open");

    anim->play("Opening");
    // With speed 0 the state's time does not move at all, so it can be compared with exactly 0.
    // This also shows that play() starts the state from its beginning.
    anim->speed = 0;
    t.seconds(1);
    EXPECT_EQ(anim->currentState(), "Opening");
    EXPECT_EQ(anim->stateTime(), 0);

    // Game time: a paused game holds the animation.
    anim->speed = 1;
    // The animator's own speed is back to 1, so what holds the state now is the time scale alone.
    t->time().setTimeScale(0);
    t.seconds(1);
    EXPECT_EQ(anim->currentState(), "Opening");
}

TEST_F(AnimatorTest, StatesSetThePictureAndFrameOfTheSprite) {
    // Sheet cuts numbered cells from one picture, Files uses a whole picture per frame, and Bare
    // has neither. The cell numbers are out of order so that a cell cannot be mistaken for its
    // place in the list.
    make({{"states",
           {{{"name", "Sheet"}, {"picture", "pictures/sheet.png"}, {"frameSize", {16, 16}}, {"frames", {3, 1, 2}},
             {"frameRate", 10}},
            {{"name", "Files"}, {"pictures", {"pictures/a.png", "pictures/b.png"}}, {"frameRate", 4}, {"loop", false}},
            {{"name", "Bare"}}}}});
    SpriteRenderer& sr = object->addComponent<SpriteRenderer>();  // added after the animator
    t.frames(1);
    EXPECT_EQ(sr.picture, "pictures/sheet.png");
    // The sprite receives the cell number from "frames", whose first entry is 3, not the index 0.
    EXPECT_EQ(sr.frame, 3);
    EXPECT_EQ(sr.frameSize, Vec2(16, 16));
    t.seconds(0.1);  // 0.117 s: the second frame
    // 0.117 s at 10 per second gives index 1, and the entry there is cell 1.
    EXPECT_EQ(sr.frame, 1);
    t.seconds(0.2);  // 0.317 s: the third pass begins on the first frame again
    // 0.317 s at 10 per second gives 3; with three entries that wraps to index 0, cell 3.
    EXPECT_EQ(sr.frame, 3);

    anim->play("Files");
    // No frame has run since play(), so the call itself must put the new state's picture on the
    // sprite.
    EXPECT_EQ(sr.picture, "pictures/a.png");
    EXPECT_EQ(sr.frame, 0);
    // The cell size left by Sheet has to be cleared, or the whole picture would be cut into 16 by
    // 16 pieces.
    EXPECT_EQ(sr.frameSize, Vec2(0, 0));
    // 0.3 s at 4 per second is 1.2, which selects the second picture.
    t.seconds(0.3);
    EXPECT_EQ(sr.picture, "pictures/b.png");
    t.seconds(1);  // no loop: stays on the last picture
    EXPECT_EQ(sr.picture, "pictures/b.png");

    anim->play("Bare");  // a state without pictures leaves the sprite alone
    t.frames(1);
    EXPECT_EQ(sr.picture, "pictures/b.png");
}

TEST_F(AnimatorTest, ContentFileDrivesADoorAndScriptsReadItsState) {
    // Here the whole path is used: the scene names the controller file, and the animator finds its
    // sprite on the same object.
    t.loadJson("door", {{"objects",
                         {{{"name", "Door"},
                           {"components",
                            {{{"type", "SpriteRenderer"}, {"pixelsPerUnit", 16}},
                             {{"type", "Animator"}, {"controller", "animations/door.json"}}}}}}}});
    GameObject* door = t->find("Door");
    ASSERT_NE(door, nullptr);
    Animator* a = door->getComponent<Animator>();
    a->setBool("Open", true);
    t.frames(1);
    Value v;
    // currentState is read as a field by name, the way scripts see it, and must agree with what
    // the animator is doing.
    ASSERT_TRUE(readField(*a, "currentState", v));
    EXPECT_EQ(std::get<std::string>(v), "Opening");
    // Four frames at 8 per second take 0.5 s, so after 0.55 s the door has finished opening.
    t.seconds(0.55);  // four frames at 8 per second
    ASSERT_TRUE(readField(*a, "currentState", v));
    EXPECT_EQ(std::get<std::string>(v), "Open");
    EXPECT_EQ(door->getComponent<SpriteRenderer>()->frame, 3);
    // Closing has no state of its own to wait for: one frame after the parameter clears, the door
    // is in Closed.
    a->setBool("Open", false);
    t.frames(1);
    EXPECT_EQ(a->currentState(), "Closed");
    // A clean run logs nothing with the word "animation" in it, so any complaint about the file
    // would be caught here.
    EXPECT_EQ(t->log().count("animation"), 0);
}

TEST_F(AnimatorTest, ValuesSetBeforeTheFileLoadsAreKept) {
    GameObject& o = t->createObject("Door");
    Animator& a = o.addComponent<Animator>();
    // Set while the animator is still a plain parameter store, with no file to declare it.
    a.setBool("Open", true);
    a.setInteger("extra", 4);
    a.setController("animations/door.json");
    // Loading the file must not put its default over a value that was set earlier.
    EXPECT_TRUE(a.getBool("Open"));
    EXPECT_EQ(a.getInteger("extra"), 4);
    // The kept value also drives the state machine: the first frame already leaves for Opening.
    t.frames(1);
    EXPECT_EQ(a.currentState(), "Opening");
}

TEST_F(AnimatorTest, BadFilesAreReportedOnceAndTheAnimatorStillStoresParameters) {
    // The message is the part of the log line that must appear exactly once for the path.
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"animations/broken_condition.json", "condition on \"Opne\": the parameter is not declared"},
        {"animations/not_json.json", "not valid JSON"},
        {"animations/missing.json", "animations/missing.json"},
        {"../outside.json", "bad content path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TestEngine e;
        Animator& a1 = e->createObject("a").addComponent<Animator>();
        Animator& a2 = e->createObject("b").addComponent<Animator>();
        a1.setController(c.path);
        // A second animator asks for the same bad path, so the count of 1 shows that a failure is
        // reported per file and not per animator.
        a2.setController(c.path);
        EXPECT_EQ(e->log().count(c.message), 1);
        EXPECT_EQ(a1.currentState(), "");
        a1.setBool("Open", true);
        // Frames must still run without a controller, and leave the stored parameter alone.
        e.frames(2);
        EXPECT_TRUE(a1.getBool("Open"));
    }

    std::string error;
    // The event at 2 lies beyond the state's length of 1, so it could not fire; the file is
    // refused instead of loaded with a dead event.
    EXPECT_FALSE(t->service<AnimationLibrary>().add(
        "x.json",
        {{"states", {{{"name", "A"}, {"length", 1}, {"events", {{{"time", 2}, {"operation", "ping"}}}}}}}}, error));
    EXPECT_NE(error.find("past the state's length"), std::string::npos) << error;
    // Operation names are checked when the controller is added, against what the component type
    // describes, so a misspelling shows before the event is due.
    EXPECT_FALSE(t->service<AnimationLibrary>().add(
        "x.json", {{"states", {{{"name", "A"}, {"events", {{{"component", "EventLog"}, {"operation", "fly"}}}}}}}},
        error));
    EXPECT_NE(error.find("EventLog has no operation \"fly\""), std::string::npos) << error;
    // Unknown keys are errors too: the misspelled "lenght" would otherwise leave the state with a
    // default length and no hint why.
    EXPECT_FALSE(t->service<AnimationLibrary>().add("x.json", {{"states", {{{"name", "A"}, {"lenght", 1}}}}}, error));
    EXPECT_NE(error.find("state \"A\": unknown key \"lenght\""), std::string::npos) << error;
    // Whole numbers beyond the int range are refused, never wrapped round.
    EXPECT_FALSE(t->service<AnimationLibrary>().add(
        "x.json", {{"parameters", {{{"name", "N"}, {"type", "int"}, {"default", 4294967297LL}}}}, {"states", {{{"name", "A"}}}}},
        error));
    // 4294967297 is 2^32 + 1, which cut to 32 bits would pass as a harmless 1.
    EXPECT_NE(error.find("\"default\" must be a whole number in the int range"), std::string::npos) << error;
    EXPECT_FALSE(t->service<AnimationLibrary>().add(
        "x.json",
        {{"states", {{{"name", "A"}, {"picture", "p.png"}, {"frames", {0, 4294967296LL}}}}}},
        error));
    // 4294967296 is 2^32, which cut to 32 bits would become 0, a valid frame number.
    EXPECT_NE(error.find("\"frames\" must list frame numbers from 0"), std::string::npos) << error;
}

// Transitions are tried again only when something they read changed: every way of setting a
// parameter must count, and an unchanged value must not move the animation.
TEST_F(AnimatorTest, EveryWayOfSettingAParameterIsSeenOnTheNextFrame) {
    // One way of setting a parameter: the kind declared in the controller, a label for the trace,
    // and the call itself.
    struct Case {
        const char* kind;
        const char* how;
        std::function<void(Animator&, bool)> set;  // true: the value the condition waits for
    };
    // The number comes from the name alone, before any animator exists, so the same one serves
    // every engine created below.
    const AnimatorParameterId p = Animator::parameterId("p");
    const Case cases[] = {
        {"bool", "by name", [](Animator& a, bool on) { a.setBool("p", on); }},
        {"bool", "by number", [p](Animator& a, bool on) { a.setBool(p, on); }},
        {"int", "by name", [](Animator& a, bool on) { a.setInteger("p", on ? 3 : 0); }},
        {"int", "by number", [p](Animator& a, bool on) { a.setInteger(p, on ? 3 : 0); }},
        {"float", "by name", [](Animator& a, bool on) { a.setFloat("p", on ? 3.0f : 0.0f); }},
        {"float", "by number", [p](Animator& a, bool on) { a.setFloat(p, on ? 3.0f : 0.0f); }},
        {"trigger", "by name", [](Animator& a, bool on) { on ? a.setTrigger("p") : a.resetTrigger("p"); }},
        {"trigger", "by number", [p](Animator& a, bool on) { on ? a.setTrigger(p) : a.resetTrigger(p); }},
        {"trigger", "by an operation", [](Animator& a, bool on) {
             std::string error;
             // Checked inside the lambda, because a failed call would otherwise look like a
             // transition that did not notice the change.
             EXPECT_TRUE(callOperation(a, on ? "setTrigger" : "resetTrigger", Value(std::string("p")), error)) << error;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.how);
        TestEngine e;
        json condition = {{"parameter", "p"}};
        // Numbers need a comparison: 3 is above 2 and opens the transition, 0 does not. Bools and
        // triggers need no operator, since being true or set is the condition.
        if (std::string(c.kind) == "int" || std::string(c.kind) == "float") condition.update({{"op", ">"}, {"value", 2}});
        json ctrl = {{"parameters", {{{"name", "p"}, {"type", c.kind}}}},
                     {"states", {{{"name", "A"}}, {{"name", "B"}}}},
                     {"transitions",
                      {{{"from", "A"}, {"to", "B"}, {"conditions", {condition}}},
                       {{"from", "B"}, {"to", "A"}, {"exitTime", 0}}}}};
        std::string error;
        ASSERT_TRUE(e->service<AnimationLibrary>().add("a.json", ctrl, error)) << error;
        Animator& a = e->createObject("x").addComponent<Animator>();
        a.setController("a.json");
        // Lets A try its transition, fail and settle into waiting, which is the situation a change
        // must be able to end.
        e.frames(3);
        // Writing an equal value, or resetting a trigger that is not set, must not open the
        // transition.
        c.set(a, false);  // the value it already has
        e.frames(1);
        EXPECT_EQ(a.currentState(), "A");
        c.set(a, true);
        e.frames(1);
        EXPECT_EQ(a.currentState(), "B");
        // Cleared before B returns to A, or the condition would still hold and A would be left
        // again at once.
        c.set(a, false);
        // B's exit time of 0 has no condition, so it is over on the next frame; the remaining
        // frames put A back into waiting.
        e.frames(4);  // B leaves at once; A then waits
        EXPECT_EQ(a.currentState(), "A");
        // The second round shows that a change is noticed after the state has been left and
        // entered again, not only the first time.
        c.set(a, true);
        e.frames(1);
        EXPECT_EQ(a.currentState(), "B");
    }
}

// A transition whose conditions hold waits for its exit time without trying every frame; it must
// still leave on the very frame the exit time is reached, in a loop's pass as in a one-shot.
TEST_F(AnimatorTest, AnExitTimeWaitedForIsReachedOnItsFrame) {
    struct Case {
        bool loop;
        float exitTime;
        int frame;  // of 1/60 s: the first at which the state's time reaches exitTime × 0.5 s
    };
    // At 60 frames per second the 0.5 s state gives: 1 is 0.5 s, frame 30; 0.75 is 0.375 s, or
    // 22.5, so frame 23; 1.5 is 0.75 s, frame 45; 0.25 is 0.125 s, or 7.5, so frame 8. The 1.5
    // case falls in the second pass, so exit time counts on across passes.
    const Case cases[] = {{false, 1, 30}, {true, 0.75f, 23}, {true, 1.5f, 45}, {true, 0.25f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop ? "loop" : "one-shot") + " exitTime " + std::to_string(c.exitTime));
        TestEngine e;
        json ctrl = {{"parameters", {{{"name", "Go"}, {"type", "bool"}}}},
                     {"states", {{{"name", "A"}, {"length", 0.5}, {"loop", c.loop}}, {{"name", "B"}}}},
                     {"transitions",
                      {{{"from", "A"}, {"to", "B"}, {"exitTime", c.exitTime}, {"conditions", {{{"parameter", "Go"}}}}}}}};
        std::string error;
        ASSERT_TRUE(e->service<AnimationLibrary>().add("a.json", ctrl, error)) << error;
        Animator& a = e->createObject("x").addComponent<Animator>();
        a.setController("a.json");
        // Two frames with Go still false, so the condition becomes true while A is already under
        // way.
        e.frames(2);
        a.setBool("Go", true);
        // Starts at 2 to include the frames already run, as the expected numbers count from the
        // start of A.
        int frame = 2;
        // The limit of 100 makes a transition that never comes a failed comparison instead of an
        // endless loop.
        while (a.currentState() == "A" && frame < 100) {
            e.frames(1);
            ++frame;
        }
        EXPECT_EQ(frame, c.frame);
    }
}

// The sprite is written only when the frame changes; it must change on the frame the clock says.
TEST_F(AnimatorTest, ThePictureFollowsTheClockFrameByFrame) {
    // Rates of 7 and 9 do not divide 60 evenly, so picture changes fall at uneven distances: at 7
    // per second one picture lasts about 8.6 frames.
    make({{"states",
           {{{"name", "Loop"}, {"picture", "pictures/sheet.png"}, {"frameSize", {16, 16}}, {"frames", {4, 5, 6}},
             {"frameRate", 7}},
            {{"name", "Once"}, {"picture", "pictures/sheet.png"}, {"frameSize", {16, 16}}, {"frames", {1, 2}},
             {"frameRate", 9}, {"loop", false}}}}});
    SpriteRenderer& sr = object->addComponent<SpriteRenderer>();
    // Works out the cell from the state's time without asking the animator. At 0.5 s the loop
    // gives floor(3.5) = 3, wrapped to index 0, cell 4; the one-shot gives floor(4.5) = 4, held at
    // the last index 1, cell 2.
    auto expected = [&](std::vector<int> frames, bool loop, float rate) {
        long f = long(std::floor(double(anim->stateTime()) * rate));
        long n = long(frames.size());
        return frames[std::size_t(loop ? f % n : std::min(f, n - 1))];
    };
    // 130 frames are about 2.2 s while a pass lasts about 0.43 s, so the loop wraps several times,
    // both before and after the restart.
    for (int i = 0; i < 130; ++i) {
        t.frames(1);
        ASSERT_EQ(sr.frame, expected({4, 5, 6}, true, 7)) << "frame " << i;
        if (i == 70) anim->play("Loop");  // from its start again, mid-frame
    }
    anim->play("Once");
    // The two pictures are over after about 0.22 s, or 14 frames; the rest check that the last one
    // stays.
    for (int i = 0; i < 40; ++i) {
        t.frames(1);
        ASSERT_EQ(sr.frame, expected({1, 2}, false, 9)) << "frame " << i;
    }
    sr.frame = 0;  // a frame the animator does not show is left alone until the next change
    t.frames(3);
    // Once already shows its last picture, so no further change comes and the value written from
    // outside remains.
    EXPECT_EQ(sr.frame, 0);
}

// A script may name another animation file (or the same one) while the game runs.
TEST_F(AnimatorTest, AFileNamedByAScriptLoadsOnTheNextFrame) {
    GameObject& o = t->createObject("Door");
    Animator& a = o.addComponent<Animator>();
    // A frame runs with no controller first, so the file arrives at an animator that is already
    // being updated.
    t.frames(1);
    std::string error;
    // Sets the field by name, as a script does, instead of calling setController(); the file is
    // then picked up by the next frame.
    ASSERT_TRUE(writeField(a, "controller", Value(std::string("animations/door.json")), error)) << error;
    t.frames(1);
    EXPECT_EQ(a.currentState(), "Closed");
    a.setBool("Open", true);
    // More than the half second that opening takes, so the door has come to rest in Open.
    t.seconds(1);
    EXPECT_EQ(a.currentState(), "Open");
    ASSERT_TRUE(writeField(a, "controller", Value(std::string("animations/door.json")), error)) << error;
    // A reload would start over from Closed and could not be back in Open after a single frame.
    t.frames(1);
    EXPECT_EQ(a.currentState(), "Open") << "the same file again keeps the state";
}

TEST_F(AnimatorTest, PlayingAnUnknownStateIsReportedAndChangesNothing) {
    make({{"states", {{{"name", "Idle"}}}}});
    anim->play("Nowhere");
    // Asked twice, so that the count below shows the report is made once for the name.
    anim->play("Nowhere");
    // No frame has run since make(), so setController() itself had entered the first state, and
    // the failed calls left it there.
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(t->log().count("no state named \"Nowhere\""), 1);
}

}  // namespace
