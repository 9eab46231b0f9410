// A scene file's entry for a template copy reaches the template's children by name or by path.
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;
using nlohmann::json;

namespace {

// Every case here is a scene with one object, "Pause", copied from the template "Window", so a
// test only spells out the entries that change its children. Error paths in the tests below
// therefore start with "Pause".
json pauseScene(json children) {
    return {{"objects", {{{"name", "Pause"}, {"template", "Window"}, {"children", std::move(children)}}}}};
}

// Reads direct children by index, so comparing the result checks their order and number as well as
// their names.
std::vector<std::string> childNames(const GameObject& o) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < o.childCount(); ++i) names.push_back(o.child(i).name());
    return names;
}

TEST(TemplateOverride, ChildrenAreReachedByNameAndPathAndOthersAreAdded) {
    TestEngine t;
    // Title is reached twice, by the path "Panel/Title" from Pause and by its plain name inside
    // the Panel entry. The first sets position and label, the second switches it off, and the
    // checks below need both to land on one object. "Hint" and "Extra" match no child and are
    // added.
    t.loadJson("Overrides",
               pauseScene({{{"name", "Panel/Title"},
                            {"position", {1, 2}},
                            {"components", {{{"type", "SpriteRenderer"}, {"label", "Paused"}}}}},
                           {{"name", "Panel"},
                            {"tag", "UI"},
                            {"children", {{{"name", "Title"}, {"active", false}}, {{"name", "Hint"}}}}},
                           {{"name", "Extra"}}}));
    // A refused scene does not become the active one, so the active name tells whether the load
    // worked and the last log line tells why not.
    ASSERT_EQ(t->activeSceneName(), "Overrides") << t->log().lines().back().text;
    GameObject* pause = t->find("Pause");
    ASSERT_NE(pause, nullptr);
    // A fourth name here would mean that the entry "Panel/Title" had made a new child instead of
    // reaching an existing one.
    EXPECT_EQ(childNames(*pause), (std::vector<std::string>{"Panel", "Shade", "Extra"}));
    GameObject* panel = pause->findChild("Panel");
    EXPECT_EQ(panel->tag(), "UI");
    EXPECT_EQ(childNames(*panel), (std::vector<std::string>{"Title", "Hint"}));
    GameObject* title = pause->findChild("Panel/Title");
    EXPECT_FALSE(title->activeSelf());
    // The entry gives two numbers only; z stays 0.
    EXPECT_EQ(title->transform().localPosition(), (Vec3{1, 2, 0}));
    // The component merges into the template's: one renderer, the label changed, the order kept.
    ASSERT_EQ(title->componentCount(), 1u);
    auto* renderer = title->getComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->label, "Paused");
    // The entry does not mention sortingOrder, so the merge must leave the template's 2 alone.
    EXPECT_EQ(renderer->sortingOrder, 2);
    // What was not overridden is the template's.
    EXPECT_EQ(panel->getComponent<SpriteRenderer>()->label, "panel");
}

TEST(TemplateOverride, BadOverridesAreRefusedNamingTheFileAndTheObject) {
    // Both object and problem must be found in the same log line.
    struct Case {
        const char* name;
        json children;
        std::string object, problem;
    };
    // A path that leads nowhere is reported against Pause, which holds the entry, since there is
    // no object to name. The other cases name the object itself by its path.
    const std::vector<Case> cases = {
        {"a path to nothing", {{{"name", "Panel/Nope"}, {"tag", "x"}}}, "object \"Pause\"", "no child \"Panel/Nope\" to override"},
        {"a template on an existing child", {{{"name", "Panel"}, {"template", "Lamp"}}}, "object \"Pause/Panel\"",
         "cannot name a template"},
        {"a bad field deep down",
         {{{"name", "Panel/Title"}, {"components", {{{"type", "SpriteRenderer"}, {"sortingOrder", "high"}}}}}},
         "object \"Pause/Panel/Title\"", "expected a whole number"},
        {"a bad field in a new child",
         {{{"name", "Panel"}, {"children", {{{"name", "Hint"}, {"layer", 99}}}}}}, "object \"Pause/Panel/Hint\"",
         "layer must be 0 to 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine t;
        // A working scene is loaded first, so that there is one to keep when the broken one is
        // refused.
        t.loadJson("Fine", {{"objects", {{{"name", "Keeper"}}}}});
        t->content().addScene("Broken", pauseScene(c.children));
        EXPECT_FALSE(t->loadSceneNow("Broken"));
        EXPECT_EQ(t->activeSceneName(), "Fine");
        const std::string& last = t->log().lines().back().text;
        EXPECT_NE(last.find("<Broken>"), std::string::npos) << last;
        EXPECT_NE(last.find(c.object), std::string::npos) << last;
        EXPECT_NE(last.find(c.problem), std::string::npos) << last;
    }
}

TEST(TemplateOverride, AnErrorInsideATemplateNamesTheTemplateFileAndTheCopysPath) {
    TestEngine t;
    // The bad layer, 77 where 31 is the highest, sits in the template, so the scene that uses it
    // is correct by itself.
    t->content().addTemplate("Broken Window", {{"name", "Window"}, {"children", {{{"name", "Panel"}, {"layer", 77}}}}});
    t.loadJson("Fine", {{"objects", {{{"name", "Keeper"}}}}});
    // The template calls its root "Window", but the expected path has "Pause", the name that the
    // scene gives the copy.
    t->content().addScene("Uses It", {{"objects", {{{"name", "Menu"}, {"children", {{{"name", "Pause"}, {"template", "Broken Window"}}}}}}}});
    EXPECT_FALSE(t->loadSceneNow("Uses It"));
    const std::string& last = t->log().lines().back().text;
    EXPECT_NE(last.find("<template Broken Window>: object \"Menu/Pause/Panel\""), std::string::npos) << last;
}

}  // namespace
