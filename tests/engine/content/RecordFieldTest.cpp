// Record fields in content (a small object of named members) and fields written by name.
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/FieldWrite.hpp"
#include "engine/core/RecordCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// A plain struct, not a component: describe() gives each member the name it has in content. The
// order of the member() calls shows in text, both in the "one of" list of an unknown-member error
// and in what readField returns, so reordering them changes strings the tests below compare.
struct Speech {
    std::vector<std::string> speakers;
    std::string mood = "calm";
    Ref<GameObject> listener;
    static void describe(RecordBuilder<Speech>& record) {
        record.member("speakers", &Speech::speakers).member("mood", &Speech::mood).member("listener", &Speech::listener);
    }
};

class Talker : public Component {
public:
    Speech speech;
    std::vector<Speech> more;
    int volume = 1;
    Vec2 spot{};
    static void describe(TypeBuilder<Talker>& type) {
        type.field("speech", &Talker::speech).field("more", &Talker::more).field("volume", &Talker::volume).field("spot", &Talker::spot);
    }
};
ENGINE_REGISTER_COMPONENT(Talker)

nlohmann::json scene(nlohmann::json talker) {
    // The talker is taken by value, so adding the type here leaves the caller's JSON alone.
    talker["type"] = "Talker";
    // "Ear" is there so that a listener has an object to refer to by path.
    return {{"objects", {{{"name", "Ear"}}, {{"name", "Mouth"}, {"components", {talker}}}}}};
}

TEST(RecordField, MembersLoadByNameAndKeepTheirDefaultsWhenAbsent) {
    TestEngine t;
    t.loadJson("Talk", scene({{"speech", {{"speakers", {"Vizav", "Divu"}}, {"listener", "Ear"}}},
                              {"more", {{{"mood", "tense"}}, {{"speakers", {"Vovodevoru"}}}}}}));
    Talker* talker = t->find("Mouth")->getComponent<Talker>();
    ASSERT_NE(talker, nullptr);
    EXPECT_EQ(talker->speech.speakers, (std::vector<std::string>{"Vizav", "Divu"}));
    EXPECT_EQ(talker->speech.mood, "calm");
    EXPECT_EQ(talker->speech.listener.get(), t->find("Ear"));
    // The size is asserted before the indexing below, since a shorter list would be read past its
    // end.
    ASSERT_EQ(talker->more.size(), 2u);
    EXPECT_EQ(talker->more[0].mood, "tense");
    EXPECT_EQ(talker->more[1].speakers, (std::vector<std::string>{"Vovodevoru"}));
    Value shown;
    ASSERT_TRUE(readField(*talker, "speech", shown));
    // A record reads back as one string: members in described order, text without quotes, the
    // absent mood as its default and the reference as the object's path. std::get throws if the
    // value holds another type.
    EXPECT_EQ(std::get<std::string>(shown), "{speakers: [Vizav, Divu], mood: calm, listener: Ear}");
}

TEST(RecordField, AMalformedRecordIsRefusedNamingTheObjectAndTheKey) {
    struct Case {
        nlohmann::json speech;
        std::string says;
    };
    // One case for each way to fail: a misspelt member, a bare string in place of the record, a
    // string in place of a list, and a reference that finds no object.
    for (const Case& c : {Case{{{"speaker", {"Vizav"}}}, "unknown member \"speaker\" (one of: \"speakers\", \"mood\", \"listener\")"},
                          Case{"Vizav", "expected an object with \"speakers\""},
                          Case{{{"speakers", "Vizav"}}, "expected a list"},
                          Case{{{"listener", "Nobody"}}, "no object at path \"Nobody\""}}) {
        SCOPED_TRACE(c.says);
        TestEngine t;
        t->content().addScene("Bad", scene({{"speech", c.speech}}));
        EXPECT_FALSE(t->loadSceneNow("Bad"));
        const std::string& error = t->log().lines().back().text;
        EXPECT_NE(error.find("object \"Mouth\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(FieldWrite, SetsAFieldByNameOrSaysWhyNot) {
    TestEngine t;
    t.loadJson("Talk", scene({{"volume", 2}}));
    Talker& talker = *t->find("Mouth")->getComponent<Talker>();
    std::string error;
    EXPECT_TRUE(writeField(talker, "volume", 5, error)) << error;
    EXPECT_EQ(talker.volume, 5);
    EXPECT_TRUE(writeField(talker, "spot", Vec2{1.5f, -2}, error)) << error;
    EXPECT_FLOAT_EQ(talker.spot.y, -2);

    // A refused write returns false, fills error and leaves the field alone: volume went from 2 to
    // 5 above and is still 5 after this.
    EXPECT_FALSE(writeField(talker, "volume", std::string("loud"), error));
    EXPECT_NE(error.find("expected a whole number"), std::string::npos) << error;
    EXPECT_EQ(talker.volume, 5);
    EXPECT_FALSE(writeField(talker, "pitch", 1, error));
    EXPECT_NE(error.find("has no field \"pitch\""), std::string::npos) << error;
}

}  // namespace
