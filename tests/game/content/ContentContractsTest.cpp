// The contracts between the code and the levels hold for the shipped content, and each one,
// broken once in a fixture, is reported with the scene and the object.
#include <gtest/gtest.h>

#include <functional>

#include "game/content/ContentContracts.hpp"
#include "game/scenes/SceneNames.hpp"

using contracts::Faults;
using contracts::SceneSet;
namespace scenes = game::scenes;

namespace {

// Scenes whose level is still to come: they hold the frame only. Take a scene off this list when
// its level is built; from then on every contract holds it.
const std::set<std::string> kNotBuilt = {
    std::string(scenes::kIntroNewGame),
};

// Pairs of scene and door name that `checkDoors` gets as still to come; while the set is empty, no
// door is excused.
const contracts::PendingDoors kPendingDoors = {};

// Every scene's labels are there.
const contracts::PendingLabels kPendingLabels = {};

// Puts a line break and two spaces before each fault, so an empty list gives exactly "", the value
// the shipped-content test compares with. When a check does find something, the failed comparison
// prints the full list.
std::string lines(const Faults& faults) {
    std::string s;
    for (const auto& f : faults) s += "\n  " + f;
    return s;
}

// The set is built on the first call and then shared by the tests that use it, so a scene already
// loaded for one check is not loaded again for the next.
SceneSet& shipped() {
    static SceneSet set(GAME_CONTENT_DIR);
    return set;
}

// Keeps the catalogue's order and leaves out the names in `kNotBuilt`, so a scene newly added to
// the catalogue is held to the contracts without any edit here.
std::vector<std::string> built() {
    std::vector<std::string> out;
    for (const auto& name : shipped().names())
        if (!kNotBuilt.count(name)) out.push_back(name);
    return out;
}

}  // namespace

TEST(ContentContracts, TheScenesStillToComeAreShellsOfTheCatalogue) {
    for (const auto& name : kNotBuilt) {
        SCOPED_TRACE(name);
        // A name the catalogue lacks ends the test here, before `isShell` is asked about it.
        ASSERT_TRUE(shipped().has(name));
        EXPECT_TRUE(contracts::isShell(shipped(), name)) << name << " has doors or confiners now: take it off the list";
    }
}

TEST(ContentContracts, ShippedScenesKeepEveryContract) {
    SceneSet& set = shipped();
    // These are EXPECTs so that a fault in one contract does not hide the faults of the others.
    EXPECT_EQ(lines(contracts::checkDoors(set, built(), kPendingDoors)), "");
    EXPECT_EQ(lines(contracts::checkSpawns(set, built(), kNotBuilt)), "");
    EXPECT_EQ(lines(contracts::checkConfiners(set, built())), "");
    // From here the shells are checked too: the scene list is `set.names()`, not `built()`.
    EXPECT_EQ(lines(contracts::checkTextSlots(set, set.names(), kPendingLabels)), "");
    EXPECT_EQ(lines(contracts::checkReferences(set, set.names())), "");
    EXPECT_EQ(lines(contracts::checkTemplateReferences(set)), "");
}

TEST(ContentContracts, EachBrokenContractNamesTheSceneAndTheObject) {
    // A separate set over the fixture folder: "Tutorial" or "Menu" below means the fixture's
    // scene, not the shipped one.
    SceneSet set(testing_support::fixture("contracts"));
    using Check = std::function<Faults(SceneSet&, const std::vector<std::string>&)>;
    // Default arguments are not part of a function's type, so checks with extra parameters need a
    // lambda to fit `Check`; `checkConfiners` and `checkReferences` take just these two and go
    // into the table directly.
    const Check doors = [](SceneSet& s, const std::vector<std::string>& n) { return contracts::checkDoors(s, n); };
    const Check spawns = [](SceneSet& s, const std::vector<std::string>& n) { return contracts::checkSpawns(s, n); };
    const Check texts = [](SceneSet& s, const std::vector<std::string>& n) { return contracts::checkTextSlots(s, n); };
    struct Case {
        const char* scene;
        Check check;
        std::string fault;
    };
    const Case cases[] = {
        {"Tutorial", doors, "Tutorial: the door \"TutorialDoor\" of the scene-change table is not in the scene"},
        {"Door Unlisted", doors, "Door Unlisted: the door \"Esquecida\" is not listed in Transitions"},
        {"Spawn In A Passage", spawns,
         "Spawn In A Passage: the spawn point (10.3, 0.8) of the door \"Level/Saída\" puts the player within a "
         "step of the trigger of \"Level/Entrada\""},
        {"Spawn Missing", spawns,
         "Spawn Missing: Transitions of \"SceneManagement\" lists 2 doors, but PlacesToRespawn 1 spawn points"},
        {"Matrix Fase 3", contracts::checkConfiners,
         "Matrix Fase 3: no confiner named \"Confiner\" in List_Of_Confiners of \"SceneManagement\", which the door "
         "\"M4\" asks for"},
        {"Menu", texts,
         "Menu: LanguageController on \"SceneManagement\": no label in Dialogues at 10 (labels 0-10 take texts)"},
        {"Intro Novo Jogo", texts,
         "Intro Novo Jogo: LanguageController on \"SceneManagement\": dialogueTriggers[1] (\"Diálogo de cena de "
         "cidade\") has 7 sentences, but takes 8 sentences"},
        {"Camera Shape Gone", contracts::checkReferences,
         "Camera Shape Gone: object \"CM vcam1\": FollowCamera.boundingShapeName \"Confiners/Gone\" names no object "
         "with a collider"},
        {"Reference Hole", contracts::checkReferences,
         "Reference Hole: object \"SceneManagement\": ParallaxController.backgrounds[1] names no object (an empty "
         "path)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Only the row's own scene is checked, and the whole text is compared, so a second,
        // unexpected fault fails the case just as a missing or reworded one does.
        EXPECT_EQ(lines(c.check(set, {c.scene})), lines({c.fault}));
    }
}
