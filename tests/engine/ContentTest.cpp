// Scene files, templates and content errors; objects kept across loads; references after loads.
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Each test drives a fresh TestEngine through scene loads, given as inline JSON or by scene name,
// then inspects the objects, the log and the active scene name. Holder is the component that
// content fills in: its registered type name and field names are the strings the JSON uses, and
// readField() reads the same fields back as text. Most tests begin with the scene "Alpha" and then
// load, or fail to load, a second one, so what they check is which objects, references and names
// outlast the change.
enum class Mode { IDLE, WALKING, RUNNING };
ENGINE_ENUM_NAMES(Mode, {"IDLE", 0}, {"WALKING", 1}, {"RUNNING", 2})

// A component with a field of every kind that content sets.
class Holder : public Component {
public:
    // Written in content as an object's name, but held as a link to the live object, as the first
    // test and the template test check.
    Ref<GameObject> target;
    Mode mode = Mode::IDLE;
    std::vector<Vec2> points;
    Color tint;
    int count = 0;
    // A field can be reached by content and readField() through the name given here, so renaming
    // one means changing the JSON that uses it.
    static void describe(TypeBuilder<Holder>& type) {
        type.field("target", &Holder::target)
            .field("mode", &Holder::mode)
            .field("points", &Holder::points)
            .field("tint", &Holder::tint)
            .field("count", &Holder::count);
    }
};
ENGINE_REGISTER_COMPONENT(Holder)

TEST(Content, SceneLoadsWithHierarchyTransformsAndFields) {
    TestEngine t;
    t.loadJson("Fields", {{"objects",
                           {{{"name", "Lamp"}, {"position", {3, 4}}},
                            {{"name", "Door"},
                             {"components",
                              {{{"type", "Holder"},
                                {"target", "Lamp"},
                                {"mode", "WALKING"},
                                {"points", {{1, 2}, {3, 4}}},
                                {"tint", "#ff000080"},
                                {"count", 7}}}}}}}});
    EXPECT_EQ(t->activeSceneName(), "Fields");
    Holder* h = t->find("Door")->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->target.get(), t->find("Lamp"));
    EXPECT_EQ(h->mode, Mode::WALKING);
    ASSERT_EQ(h->points.size(), 2u);
    EXPECT_EQ(h->points[1], (Vec2{3, 4}));
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
    // tolerance.
    EXPECT_NEAR(h->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(h->count, 7);

    // Reading back gives text in the form content uses: an enum value by its name, an object
    // reference by the object's name in quotes.
    Value v;
    ASSERT_TRUE(readField(*h, "mode", v));
    EXPECT_EQ(toString(v), "WALKING");
    ASSERT_TRUE(readField(*h, "target", v));
    EXPECT_EQ(toString(v), "\"Lamp\"");
}

TEST(Content, CatalogueNamesAreExactAndTheFirstLoadRunsCreationCallbacksInFileOrder) {
    TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    // find() passes over inactive objects while findAny() returns them, so the pair shows that the
    // object was created but is switched off.
    EXPECT_EQ(t->find("Background/FXRedAlert"), nullptr);  // inactive
    EXPECT_NE(t->findAny("Background/FXRedAlert"), nullptr);
    EXPECT_FLOAT_EQ(t->findAny("Background/FXRedAlert")->transform().position().x, 1.5f);
    t.frames(1);
    // Only a lower bound, since other lines may be logged too; the exact counts below show that
    // neither object started twice.
    ASSERT_GE(t->log().lines().size(), 2u);
    EXPECT_EQ(t->log().count("keeper started"), 1);
    EXPECT_EQ(t->log().count("alpha started"), 1);

    EXPECT_FALSE(t->loadSceneNow("matrix fase 2 - sala p3"));  // case matters
    EXPECT_TRUE(t->loadSceneNow("Matrix Fase 2 - Sala P3"));
    EXPECT_EQ(t->activeSceneName(), "Matrix Fase 2 - Sala P3");
}

TEST(Content, KeptObjectsSurviveLoadsAndOtherReferencesGoEmpty) {
    TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    // The references are taken before the load, one to an object that is kept and two to things
    // that go with the old scene.
    Ref<GameObject> keeper(t->find("Keeper"));
    Ref<GameObject> logger(t->find("Logger"));
    // A reference to a component is checked apart from one to its object, since both must become
    // empty when the object goes.
    Ref<Component> loggerComponent(t->find("Logger")->getComponent<testing_support::TestLogger>());
    t.frames(2);
    ASSERT_TRUE(t->loadSceneNow("Matrix Fase 2 - Sala P3"));
    t.frames(1);
    EXPECT_TRUE(keeper);
    // The same address means that the original object lived on, not that a new one was made under
    // the same name.
    EXPECT_EQ(t->find("Keeper"), keeper.get());
    EXPECT_FALSE(logger);
    EXPECT_FALSE(loggerComponent);
    // The kept object does not start again.
    EXPECT_EQ(t->log().count("keeper started"), 1);
    // The old scene's routine ended with it: no more "alpha started" repeats.
    int before = t->log().count("alpha started");
    t.seconds(2);
    EXPECT_EQ(t->log().count("alpha started"), before);
}

TEST(Content, LoadAskedForMidFrameHappensAtTheEndOfTheFrame) {
    // Asks for a load from inside update() and notes the active scene name at two later points of
    // the same frame.
    class Switcher : public Component {
    public:
        void update() override {
            // The component sits on an object that outlives the load, so without this guard it
            // would ask again on every later frame.
            if (asked) return;
            asked = true;
            engine().loadScene("Matrix Fase 2 - Sala P3");
            // Read straight after the request: a load that ran at once would already show the new
            // name here.
            sceneDuringFrame = engine().activeSceneName();
        }
        void lateUpdate() override { sceneInLateUpdate = engine().activeSceneName(); }
        bool asked = false;
        std::string sceneDuringFrame, sceneInLateUpdate;
    };
    TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    // Keeper survives the switch, so the reference s can still be read after the frame; on an
    // object of the old scene it would dangle.
    auto& keeper = *t->find("Keeper");
    auto& s = keeper.addComponent<Switcher>();
    t.frames(1);
    EXPECT_EQ(s.sceneDuringFrame, "Alpha");
    EXPECT_EQ(s.sceneInLateUpdate, "Alpha");
    EXPECT_EQ(t->activeSceneName(), "Matrix Fase 2 - Sala P3");
}

TEST(Content, BrokenScenesAreRefusedNamingFileAndObject) {
    struct Case {
        const char* scene;
        const char* expect[3];
    };
    const Case cases[] = {
        {"Broken Type", {"broken_type.json", "\"Door/Lamp\"", "unknown component type \"NoSuchThing\""}},
        {"Broken Path", {"broken_path.json", "\"Door\"", "no object at path \"Nowhere/Lamp\""}},
        {"Broken Enum", {"broken_enum.json", "\"Walker\"", "unknown enum value \"FLYING\""}},
        {"Not JSON", {"not_json.json", "not valid JSON", ""}},
        {"Missing File", {"missing.json", "cannot read", ""}},
        {"No Such Scene", {"No Such Scene", "catalogue", ""}},
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps the messages of earlier cases out of the log.
        TestEngine t;
        ASSERT_TRUE(t->loadSceneNow("Alpha"));
        EXPECT_FALSE(t->loadSceneNow(c.scene)) << c.scene;
        EXPECT_EQ(t->activeSceneName(), "Alpha") << c.scene;  // the old scene stays
        EXPECT_NE(t->find("Logger"), nullptr) << c.scene;
        // The refusal must be the last thing logged, and one line must hold every expected part,
        // so that it is useful on its own.
        const std::string& last = t->log().lines().back().text;
        for (const char* e : c.expect) EXPECT_NE(last.find(e), std::string::npos) << c.scene << ": " << last;
    }
}

TEST(Content, TemplatesAreCopiedAtAPositionWithTheirOwnReferences) {
    TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    // The position asked for is added to the template's own: a y of 0 with an offset of 1 gives 1,
    // and an x of 20 stays 20.
    GameObject* a = t->instantiate("Shot", {10, 0, 0});
    GameObject* b = t->instantiate("Shot", {20, 0, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->tag(), "Bullet");
    EXPECT_FLOAT_EQ(a->transform().position().y, 1);  // the template's offset
    EXPECT_FLOAT_EQ(b->transform().position().x, 20);
    // Each copy's reference must lead to its own child, not to the template's or to that of the
    // other copy.
    EXPECT_EQ(a->getComponent<Holder>()->target.get(), &a->child(0));
    EXPECT_EQ(b->getComponent<Holder>()->target.get(), &b->child(0));
    // An unknown name gives a null pointer and a log line, so callers must check the result.
    EXPECT_EQ(t->instantiate("NoSuchTemplate", {}), nullptr);
    EXPECT_TRUE(t->log().contains("no template named \"NoSuchTemplate\""));
    EXPECT_EQ(t->instantiate("../scenes/alpha", {}), nullptr);  // never outside the templates folder
}

TEST(Content, BackgroundLoadHoldsAtNinetyPercentUntilTheSwitch) {
    TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    auto op = t->loadSceneAsync("Matrix Fase 2 - Sala P3");
    // Cleared before any frame runs, so the load has no chance to switch scenes by itself.
    op->allowActivation = false;
    float last = 0;
    // Ten frames are enough to reach the ceiling; on the way progress may stand still but must not
    // fall back or pass 0.9.
    for (int i = 0; i < 10; ++i) {
        t.frames(1);
        EXPECT_GE(op->progress(), last);
        EXPECT_LE(op->progress(), 0.9f);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(t->activeSceneName(), "Alpha");
    // One frame after permission is given, the operation is done and the new scene is active; the
    // handle can still be asked afterwards.
    op->allowActivation = true;
    t.frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(t->activeSceneName(), "Matrix Fase 2 - Sala P3");
}

}  // namespace
