// A reference written "./Child" names the object below the one whose component holds it, so a
// template points into its own copy, whatever the copy is called and wherever it is placed.
#include <gtest/gtest.h>

#include "engine/camera/FollowCamera.hpp"
#include "engine/physics/Collider.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;
using nlohmann::json;

namespace {

TEST(RelativeRef, EachCopyOfATemplatePointsIntoItself) {
    TestEngine t;
    t.loadJson("Rigs", {{"objects",
                         {{{"name", "Left"}, {"template", "Rig"}},
                          {{"name", "Level"}, {"children", {{{"name", "Right"}, {"template", "Rig"}}}}}}}});
    ASSERT_EQ(t->activeSceneName(), "Rigs") << t->log().lines().back().text;
    for (const char* path : {"Left", "Level/Right"}) {
        SCOPED_TRACE(path);
        auto& camera = *t->find(path)->getComponent<FollowCamera>();
        EXPECT_EQ(camera.follow.get(), t->find(std::string(path) + "/Target"));
        EXPECT_EQ(camera.boundingShape.get(), t->find(std::string(path) + "/Target/Fence")->getComponent<Collider>());
    }
    // A copy made while the game runs is no different.
    GameObject* copy = t->instantiate("Rig", {5, 0, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComponent<FollowCamera>()->follow.get(), copy->findChild("Target"));
}

TEST(RelativeRef, AChildThatIsNotThereIsRefusedNamingTheObject) {
    TestEngine t;
    t.loadJson("Broken", {{"objects",
                           {{{"name", "Cam"},
                             {"components", {{{"type", "FollowCamera"}, {"follow", "./Nobody"}}}}}}}});
    EXPECT_NE(t->activeSceneName(), "Broken");
    EXPECT_TRUE(t->log().contains("object \"Cam\""));
    EXPECT_TRUE(t->log().contains("no object at path \"./Nobody\""));
}

}  // namespace

// A path names the first object in scene order (a parent before its children, then the next
// root) with its first name and, below it, the rest of the path.
TEST(PathRef, ResolvesToTheFirstObjectInSceneOrderThatHasTheWholePath) {
    TestEngine t;
    auto camera = [](const char* name, const char* follow) {
        return json{{"name", name}, {"components", {{{"type", "FollowCamera"}, {"follow", follow}}}}};
    };
    t.loadJson("Paths", {{"objects",
                          {camera("ByName", "Spot"), camera("Slashed", "/Spot"), camera("Deeper", "Spot/Inner"),
                           {{"name", "Group"}, {"children", {{{"name", "Spot"}}}}},
                           {{"name", "Spot"}, {"children", {{{"name", "Inner"}}}}},
                           camera("Later", "Group/Spot")}}});
    ASSERT_EQ(t->activeSceneName(), "Paths") << t->log().lines().back().text;
    auto follows = [&](const char* path) { return t->find(path)->getComponent<FollowCamera>()->follow.get(); };
    GameObject* inGroup = t->find("Group")->findChild("Spot");
    EXPECT_EQ(follows("ByName"), inGroup);
    EXPECT_EQ(follows("Slashed"), inGroup);
    EXPECT_EQ(follows("Deeper"), t->find("Spot/Inner"));  // the group's Spot has no Inner
    EXPECT_EQ(follows("Later"), inGroup);
}
