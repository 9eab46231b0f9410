// The Tiled project made from the component tables and the templates.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/TiledProject.hpp"
#include "engine/core/RefCodec.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::ScratchDir;
using testing_support::TestEngine;
using nlohmann::json;

namespace {

// Gives a pointer into the list, so the list must outlive it, or null when no entry has the name.
// An entry without a name counts as "" and is passed over. The tests use null both to stop before
// reading and to show that something was left out.
const json* named(const json& list, const std::string& name) {
    for (const json& e : list)
        if (e.value("name", "") == name) return &e;
    return nullptr;
}

TEST(TiledProject, ComponentsBecomeClassesAndTemplatesObjectTypes) {
    TestEngine t;
    TiledProjectFiles files;
    std::string error;
    // The result is two JSON texts in files. The name given here is only written into the project
    // as the place of the object types.
    ASSERT_TRUE(makeTiledProject(*t, "test-objecttypes.json", files, error)) << error;
    json project = json::parse(files.project);
    EXPECT_EQ(project["objectTypesFile"], "test-objecttypes.json");
    EXPECT_EQ(project["folders"], json({"."}));
    const json& types = project["propertyTypes"];
    // Ids follow the order of the list and start at 1, so the type at index 0 has id 1.
    for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(types[i]["id"], i + 1);

    // A component's class: the content fields of its whole table (the base's too), typed, with
    // the defaults of a fresh component.
    const json* box = named(types, "BoxCollider2D");
    ASSERT_TRUE(box);
    EXPECT_EQ((*box)["type"], "class");
    const json& members = (*box)["members"];
    ASSERT_TRUE(named(members, "size") && named(members, "isTrigger"));
    // A vector becomes a member of the class "Vec2" with its default inside, while a plain bool
    // such as isTrigger carries its type directly.
    EXPECT_EQ(*named(members, "size"),
              json({{"name", "size"}, {"type", "class"}, {"propertyType", "Vec2"}, {"value", {{"x", 1}, {"y", 1}}}}));
    EXPECT_EQ(*named(members, "isTrigger"), json({{"name", "isTrigger"}, {"type", "bool"}, {"value", false}}));

    // Enums are string enums; references are object members; lists and calls are left out.
    const json* body = named(types, "Rigidbody2D");
    ASSERT_TRUE(body);
    const json* bodyType = named((*body)["members"], "bodyType");
    ASSERT_TRUE(bodyType);
    EXPECT_EQ((*bodyType)["type"], "string");
    // The member names its enum by propertyType, so the enum is looked up by that name. The
    // member's default must be one of the enum's values.
    const json* bodyEnum = named(types, (*bodyType)["propertyType"].get<std::string>());
    ASSERT_TRUE(bodyEnum);
    EXPECT_EQ((*bodyEnum)["type"], "enum");
    EXPECT_EQ((*bodyEnum)["storageType"], "string");
    EXPECT_NE(std::find((*bodyEnum)["values"].begin(), (*bodyEnum)["values"].end(), (*bodyType)["value"]),
              (*bodyEnum)["values"].end());
    const json* beacon = named(types, "Beacon");
    ASSERT_TRUE(beacon);
    EXPECT_EQ((*named((*beacon)["members"], "target"))["type"], "object");
    EXPECT_EQ((*named((*beacon)["members"], "tint"))["type"], "color");
    EXPECT_EQ((*named((*beacon)["members"], "mode"))["propertyType"], "BeaconMode");
    const json* trigger = named(types, "TriggerEvents");
    ASSERT_TRUE(trigger);
    EXPECT_TRUE(named((*trigger)["members"], "tagFilter"));
    // tagFilter was found in the same class, so null here means that this one field is left out,
    // not that the component is missing.
    EXPECT_FALSE(named((*trigger)["members"], "onEnter"));

    // A template's object type: a class property per component, with what the template sets.
    json objectTypes = json::parse(files.objectTypes);
    const json* lamp = named(objectTypes, "Lamp");
    ASSERT_TRUE(lamp);
    const json& props = (*lamp)["properties"];
    ASSERT_EQ(props.size(), 3u);
    // The key is "propertytype" here but "propertyType" in the project's classes above. The two
    // files differ in this, so the spellings must not be made alike.
    EXPECT_EQ(props[0], json({{"name", "Beacon"}, {"type", "class"}, {"propertytype", "Beacon"},
                              {"value", {{"count", 1}, {"lit", true}, {"range", 2.5}}}}));
    // isTrigger is listed because true differs from the default false checked above; values equal
    // to the default are left out.
    EXPECT_EQ(props[1]["value"], json({{"isTrigger", true}}));  // its size is the default
    EXPECT_EQ(props[2]["value"], json({{"sortingOrder", 1}}));
    const json* window = named(objectTypes, "Window");
    ASSERT_TRUE(window);
    EXPECT_EQ((*window)["properties"][0]["value"], json({{"message", "window"}}));

    // The same tables make the same files.
    TiledProjectFiles again;
    // The second run starts from an empty struct, and the texts must match to the byte, so nothing
    // that varies between runs may get into them.
    ASSERT_TRUE(makeTiledProject(*t, "test-objecttypes.json", again, error));
    EXPECT_EQ(again.project, files.project);
    EXPECT_EQ(again.objectTypes, files.objectTypes);
}

TEST(TiledProject, ABrokenTemplateIsNamedAndNothingIsWritten) {
    ScratchDir content;
    std::filesystem::create_directories(content.path() / "templates");
    // The template is written before the engine is made on this folder, so it is there from the
    // start.
    std::ofstream(content.path() / "templates/Bad.json") << R"({"name": "Bad", "components": [{"type": "Nope"}]})";
    TestEngine t(content.path());
    // The output has a folder of its own, where a file can only come from the call under test.
    ScratchDir out;
    std::string error;
    EXPECT_FALSE(writeTiledProject(*t, out.path() / "level.tiled-project", error));
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown component type \"Nope\""), std::string::npos) << error;
    // The object types file takes its name from the project file, "level" here. Neither may exist
    // after a failure, so a broken template must not leave half of the pair behind.
    EXPECT_FALSE(std::filesystem::exists(out.path() / "level.tiled-project"));
    EXPECT_FALSE(std::filesystem::exists(out.path() / "level-objecttypes.json"));
}

}  // namespace
