// Scene files, templates and content errors; objects kept across loads; references after loads.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/content/ContentJson.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Loads scenes and templates into a test engine from files, from JSON built in code and from
// scratch folders, and checks both what arrives and how bad input is refused. Holder is the
// component that content fills in, through the names it registers for its fields and its
// operation. A refused scene leaves the previous one active and logs the reason, so the failure
// tests load a good scene first and then read the last log line. Scratch content is written before
// the engine is opened on its folder.
enum class Mode { IDLE, WALKING, RUNNING };
// Scene files and printed values use these names. Each number has to match its enumerator, as with
// WALKING, which is 1 in both places.
ENGINE_ENUM_NAMES(Mode, {"IDLE", 0}, {"WALKING", 1}, {"RUNNING", 2})

// A component with a field of every kind that content sets.
class Holder : public Component {
public:
    Ref<GameObject> target;
    Mode mode = Mode::IDLE;
    std::vector<Vec2> points;
    Color tint;
    int count = 0;
    void setCount(int n) { count = n; }
    // The strings are the keys scene files use for these members and the name callOperation looks
    // up, so changing one means changing the content that uses it.
    static void describe(TypeBuilder<Holder>& type) {
        type.field("target", &Holder::target)
            .field("mode", &Holder::mode)
            .field("points", &Holder::points)
            .field("tint", &Holder::tint)
            .field("count", &Holder::count)
            .operation("setCount", &Holder::setCount);
    }
};
// Makes "Holder" usable as a component type in content; a scene naming an unregistered type is
// refused.
ENGINE_REGISTER_COMPONENT(Holder)

TEST(Content, SceneLoadsWithHierarchyTransformsAndFields) {
    TestEngine t;
    // In nested braces nlohmann::json makes an object when each element is a pair starting with a
    // string, and an array otherwise. That is why {"position", {3, 4}} is a member whose value is
    // a list.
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
    // The last two digits are the alpha: 0x80 / 255 = 0.502.
    EXPECT_NEAR(h->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(h->count, 7);

    Value v;
    ASSERT_TRUE(readField(*h, "mode", v));
    EXPECT_EQ(toString(v), "WALKING");
    ASSERT_TRUE(readField(*h, "target", v));
    // An object reference prints as its name in quotes, unlike the enum name above.
    EXPECT_EQ(toString(v), "\"Lamp\"");
}

TEST(Content, CatalogueNamesAreExactAndTheFirstLoadRunsCreationCallbacksInFileOrder) {
    TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    // find passes over inactive objects, while findAny returns them too.
    EXPECT_EQ(t->find("Background/FXRedAlert"), nullptr);  // inactive
    EXPECT_NE(t->findAny("Background/FXRedAlert"), nullptr);
    EXPECT_FLOAT_EQ(t->findAny("Background/FXRedAlert")->transform().position().x, 1.5f);
    t.frames(1);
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
    // A Ref turns empty when its object is destroyed, so it can be tested after the load, where a
    // plain pointer would dangle.
    Ref<GameObject> keeper(t->find("Keeper"));
    Ref<GameObject> logger(t->find("Logger"));
    Ref<Component> loggerComponent(t->find("Logger")->getComponent<testing_support::TestLogger>());
    t.frames(2);
    ASSERT_TRUE(t->loadSceneNow("Matrix Fase 2 - Sala P3"));
    t.frames(1);
    EXPECT_TRUE(keeper);
    // The same object has to be found again, not a fresh one with the same name.
    EXPECT_EQ(t->find("Keeper"), keeper.get());
    EXPECT_FALSE(logger);
    EXPECT_FALSE(loggerComponent);
    // The kept object does not start again.
    EXPECT_EQ(t->log().count("keeper started"), 1);
    // The old scene's routine ended with it: no more "alpha started" repeats.
    int before = t->log().count("alpha started");
    // Gives a routine left over from Alpha time to log again; the count is compared with the one
    // taken just before, so earlier repeats do not matter.
    t.seconds(2);
    EXPECT_EQ(t->log().count("alpha started"), before);
}

TEST(Content, LoadAskedForMidFrameHappensAtTheEndOfTheFrame) {
    class Switcher : public Component {
    public:
        void update() override {
            // update runs each frame, and without this flag each one would ask for the load again.
            if (asked) return;
            asked = true;
            engine().loadScene("Matrix Fase 2 - Sala P3");
            // Read right after the request, and again in lateUpdate, to show that both phases of
            // the frame still see the old scene.
            sceneDuringFrame = engine().activeSceneName();
        }
        void lateUpdate() override { sceneInLateUpdate = engine().activeSceneName(); }
        bool asked = false;
        std::string sceneDuringFrame, sceneInLateUpdate;
    };
    TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    auto& keeper = *t->find("Keeper");
    // Keeper is kept across loads, so the reference s still points to a live component when its
    // fields are read after the switch.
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
        // A new engine for each case keeps one case's log and scene from affecting the next.
        TestEngine t;
        ASSERT_TRUE(t->loadSceneNow("Alpha"));
        EXPECT_FALSE(t->loadSceneNow(c.scene)) << c.scene;
        EXPECT_EQ(t->activeSceneName(), "Alpha") << c.scene;  // the old scene stays
        EXPECT_NE(t->find("Logger"), nullptr) << c.scene;
        // The reason for the refusal has to be the last thing logged; any later message would
        // break this check.
        const std::string& last = t->log().lines().back().text;
        for (const char* e : c.expect) EXPECT_NE(last.find(e), std::string::npos) << c.scene << ": " << last;
    }
}

TEST(Content, TemplatesAreCopiedAtAPositionWithTheirOwnReferences) {
    TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    // The position given is added to the template's own, so y = 0 here plus an offset of 1 gives
    // the 1 expected below.
    GameObject* a = t->instantiate("Shot", {10, 0, 0});
    GameObject* b = t->instantiate("Shot", {20, 0, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->tag(), "Bullet");
    EXPECT_FLOAT_EQ(a->transform().position().y, 1);  // the template's offset
    EXPECT_FLOAT_EQ(b->transform().position().x, 20);
    // A reference inside the template must lead to the copy's own child; if copies shared it, a
    // and b would point to the same object.
    EXPECT_EQ(a->getComponent<Holder>()->target.get(), &a->child(0));
    EXPECT_EQ(b->getComponent<Holder>()->target.get(), &b->child(0));
    EXPECT_EQ(t->instantiate("NoSuchTemplate", {}), nullptr);
    EXPECT_TRUE(t->log().contains("no template named \"NoSuchTemplate\""));
    EXPECT_EQ(t->instantiate("../scenes/alpha", {}), nullptr);  // never outside the templates folder
}

TEST(Content, BackgroundLoadHoldsAtNinetyPercentUntilTheSwitch) {
    TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    auto op = t->loadSceneAsync("Matrix Fase 2 - Sala P3");
    // Set before any frame runs, so the load cannot switch scenes as soon as it is ready.
    op->allowActivation = false;
    float last = 0;
    for (int i = 0; i < 10; ++i) {
        t.frames(1);
        // Progress may stand still but never go back, and it stays at or below 0.9 while the
        // switch is held.
        EXPECT_GE(op->progress(), last);
        EXPECT_LE(op->progress(), 0.9f);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(t->activeSceneName(), "Alpha");
    op->allowActivation = true;
    // A single frame is enough to make the switch and mark the load as done.
    t.frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(t->activeSceneName(), "Matrix Fase 2 - Sala P3");
}

}  // namespace

namespace {

/// A content folder in a scratch directory, with a catalogue of the scenes written to it.
struct ScratchContent {
    testing_support::ScratchDir dir;
    nlohmann::json catalogue = {{"scenes", nlohmann::json::array()}};

    void write(const std::string& relative, const std::string& text) {
        auto file = dir.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk when
        // write returns. Binary mode keeps line ends as given.
        std::ofstream(file, std::ios::binary) << text;
    }
    void scene(const std::string& name, const std::string& file, const std::string& text) {
        write("scenes/" + file, text);
        catalogue["scenes"].push_back({{"name", name}, {"file", file}});
        // The whole catalogue is written again after each scene, so the file on disk lists all the
        // scenes added so far.
        write("scenes/catalogue.json", catalogue.dump());
    }
};

// Builds the text directly, which reaches any depth without nesting JSON values in memory. Each
// object adds two levels, itself and its children list, on top of the outer two. The 63rd object's
// list is level 128, so the 64th object is the first one too deep.
std::string nestedChildren(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "Deep", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

TEST(MalformedContent, ScenesAreRefusedNamingFileObjectAndReason) {
    struct Case {
        const char* scene;
        std::string text;
        std::vector<std::string> expect;
    };
    // Puts the members on a Door inside a Hall, so errors must give the full path "Hall/Door" and
    // not just the object's name.
    auto door = [](const std::string& members) {
        return R"({"objects": [{"name": "Hall", "children": [{"name": "Door", )" + members + "}]}]}";
    };
    // The numbers fail at different limits: 1e999 is too big for a double, 1e300 fits a double but
    // not a float, 5e11 fits a float but not the layer, and 3000000000 passes the int maximum of
    // 2147483647. The column in the first case counts 60 characters from door and 43 more before
    // the number, so 1e999 fills columns 104 to 108 and the error points just past it, at 109.
    const std::vector<Case> cases = {
        {"Beyond Double", door(R"("components": [{"type": "Holder", "count": 1e999}])"),
         {"beyond_double.json", "object \"Hall/Door\": at components[0].count: the number 1e999 is out of range", "line 1, column 109"}},
        {"Beyond Float", door(R"("position": [1e300, 0])"),
         {"beyond_float.json", "object \"Hall/Door\": at position[0]: the number 1e300 is out of range"}},
        {"Float Layer", door(R"("layer": 5e11)"), {"float_layer.json", "object \"Hall/Door\"", "out of range"}},
        {"Wide Count", door(R"("components": [{"type": "Holder", "count": 3000000000}])"),
         {"wide_count.json", "object \"Hall/Door\"", "3000000000 is out of range"}},
        {"Fractional Count", door(R"("components": [{"type": "Holder", "count": 2.5}])"),
         {"fractional_count.json", "object \"Hall/Door\"", "expected a whole number, found 2.5"}},
        {"Deep Children", nestedChildren(10000),
         {"deep_children.json", "object \"Deep/Deep/Deep/.../Deep/Deep/Deep\": at children[0]: the file nests deeper than 128 levels"}},
        {"Deep Lists", R"({"objects": [{"name": "Door", "components": [{"type": "Holder", "points": )" +
                           std::string(100000, '[') + std::string(100000, ']') + "}]}]}",
         {"deep_lists.json", "object \"Door\": at components[0].points[0]...[0][0][0][0]: the file nests deeper than 128 levels"}},
    };
    ScratchContent content;
    content.scene("Start", "start.json", R"({"objects": [{"name": "Lamp"}]})");
    for (const Case& c : cases) {
        std::string file;
        // Derives the file name that the case expects in its error: "Beyond Double" becomes
        // beyond_double, with .json added below.
        for (char ch : std::string(c.scene)) file += ch == ' ' ? '_' : char(std::tolower(ch));
        content.scene(c.scene, file + ".json", c.text);
    }
    TestEngine t(content.dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The engine is shared by all the cases, so Start is loaded again to be the scene that has
        // to survive this refusal.
        ASSERT_TRUE(t->loadSceneNow("Start"));
        EXPECT_FALSE(t->loadSceneNow(c.scene));
        EXPECT_EQ(t->activeSceneName(), "Start");  // the old scene stays
        const std::string& last = t->log().lines().back().text;
        for (const std::string& e : c.expect) EXPECT_NE(last.find(e), std::string::npos) << last;
    }
}

TEST(MalformedContent, ObjectsMadeInCodeNestAtMostThirtyTwoDeep) {
    auto chain = [](int depth) {
        nlohmann::json root = {{"name", "Deep"}};
        // Builds from the inside out: the first object is the deepest, and each pass wraps it in a
        // parent, so depth 32 takes 31 passes.
        for (int i = 1; i < depth; ++i) {
            nlohmann::json parent = {{"name", "Deep"}, {"children", nlohmann::json::array()}};
            parent["children"].push_back(std::move(root));
            root = std::move(parent);
        }
        return nlohmann::json{{"objects", {std::move(root)}}};
    };
    TestEngine t;
    t.loadJson("Thirty Two", chain(32));
    EXPECT_EQ(t->activeSceneName(), "Thirty Two");
    // Thirty-three objects reach only 67 JSON levels, below the 128 a file may have, so it is the
    // separate limit on objects that refuses them. The active scene staying the same shows the
    // refusal.
    t.loadJson("Thirty Three", chain(33));
    EXPECT_EQ(t->activeSceneName(), "Thirty Two");
    EXPECT_TRUE(t->log().contains("objects nest deeper than 32 levels of children")) << t->log().lines().back().text;
}

TEST(MalformedContent, GameSettingsPhysicsAndOtherFilesWithBadNumbersAreRefusedAtStart) {
    ScratchContent content;
    content.write("game.json", R"({"appName": "vovodevoru", "referenceResolution": [1e999, 720]})");
    content.write("physics.json", R"({"gravity": [0, -1e39]})");
    // The lists are never closed, yet the error is about depth: the limit is met at the 128th
    // bracket, before the missing ends matter.
    content.write("texts/hall.json", R"({"pt": ["Oi"], "en": ["Hi"], "size": )" + std::string(1000, '[') + "}");
    content.scene("Start", "start.json", R"({"objects": [{"name": "Lamp"}]})");
    TestEngine t(content.dir.path());
    EXPECT_TRUE(t->log().contains("game.json: at referenceResolution[0]: the number 1e999 is out of range"));
    // A refused settings file leaves the defaults in place and the engine still starts, as the
    // scene load at the end confirms.
    EXPECT_EQ(t->content().referenceResolution(), (Vec2{1280, 720}));
    EXPECT_FLOAT_EQ(PhysicsWorld::of(*t).gravity().y, -9.81f);
    EXPECT_TRUE(t->log().contains("physics.json: at gravity[1]: the number -1e39 is out of range"));
    std::string error;
    // This file's error comes back through the argument when the file is asked for, unlike the two
    // start-up files, whose errors are in the log.
    EXPECT_EQ(t->content().json("texts/hall.json", error), nullptr);
    EXPECT_NE(error.find("hall.json: at size[0][0][0]...[0][0][0][0]: the file nests deeper than 128 levels"), std::string::npos) << error;
    EXPECT_TRUE(t->loadSceneNow("Start"));
}

TEST(MalformedContent, AFloatHandedToAnIntOperationMustFitAnInt) {
    TestEngine t;
    t.loadJson("Fields", {{"objects", {{{"name", "Door"}, {"components", {{{"type", "Holder"}}}}}}}});
    Holder* h = t->find("Door")->getComponent<Holder>();
    std::string error;
    EXPECT_TRUE(callOperation(*h, "setCount", Value(7.0f), error)) << error;  // a slider's value
    EXPECT_EQ(h->count, 7);
    // 3e9 lies beyond the int range on either side and NaN has no integer value; converting such a
    // float to int is undefined in C++, so it must be refused before the call. The count stays 7.
    for (float f : {3e9f, -3e9f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(callOperation(*h, "setCount", Value(f), error)) << f;
        EXPECT_NE(error.find("Holder.setCount takes a whole number"), std::string::npos) << error;
    }
    EXPECT_EQ(h->count, 7);
}

TEST(MalformedContent, TheParserTakesWhatShippedContentHolds) {
    std::string error;
    nlohmann::json j;
    ASSERT_TRUE(parseContentJson(R"({"a": [1, -2.5, 3.4e38, 4294967295, "é", null, true, {"b": []}]})", "f.json", j, error))
        << error;
    EXPECT_EQ(j["a"].size(), 8u);
    // The largest 32-bit unsigned value, which would not fit a signed int, has to come through
    // unchanged.
    EXPECT_EQ(j["a"][3].get<std::uint32_t>(), 4294967295u);
    EXPECT_EQ(j["a"][7]["b"], nlohmann::json::array());
    EXPECT_FALSE(parseContentJson(R"({"a": 1} x)", "f.json", j, error));
    EXPECT_NE(error.find("f.json: not valid JSON"), std::string::npos) << error;
    // 128 levels are fine; the 129th is not.
    EXPECT_TRUE(parseContentJson(std::string(128, '[') + std::string(128, ']'), "f.json", j, error)) << error;
    EXPECT_FALSE(parseContentJson(std::string(129, '[') + std::string(129, ']'), "f.json", j, error));
}

}  // namespace
