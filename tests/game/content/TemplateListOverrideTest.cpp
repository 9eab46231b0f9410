// A scene that sets a list of references its template already set gets its own list, whatever
// the two lengths (the template's list is read first, and its elements are gone after).
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/camera/ConfinerController.hpp"
#include "support/TestSupport.hpp"

using testing_support::TestEngine;

TEST(TemplateListOverride, TheScenesListOfReferencesReplacesTheTemplates) {
    const std::vector<std::vector<std::string>> lists = {{"B"}, {"C", "B", "A"}, {}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.size());
        TestEngine t;
        t->content().addTemplate("Controller", {{"name", "Controller"},
                                                {"components", {{{"type", "ConfinerController"},
                                                                 {"List_Of_Confiners", {"A", "B"}}}}}});
        t.loadJson("Lists", {{"objects",
                              {{{"name", "A"}},
                               {{"name", "B"}},
                               {{"name", "C"}},
                               {{"name", "Controller"},
                                {"template", "Controller"},
                                {"components", {{{"type", "ConfinerController"}, {"List_Of_Confiners", list}}}}}}}});
        ASSERT_EQ(t->activeSceneName(), "Lists") << t->log().lines().back().text;
        auto& shapes = t->find("Controller")->getComponent<game::ConfinerController>()->List_Of_Confiners;
        std::vector<std::string> names;
        for (const auto& s : shapes) names.push_back(s ? s->name() : "(none)");
        EXPECT_EQ(names, list);
    }
}
