// "Matrix Fase 3" as shipped: the introduction and the boss, the worlds and the glitches along
// the run, and the ending's timeline; the save it writes when it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/animation/Animator.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Material.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "engine/storage/Platform.hpp"
#include "game/core/Game.hpp"
#include "game/core/GameData.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/finale/BossController.hpp"
#include "game/finale/EndOfGameHandler.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/finale/ForeverRunGlitchMaterialHandler.hpp"
#include "game/finale/ForeverRunManager.hpp"
#include "game/finale/TutorialStage3Handler.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "support/TestSupport.hpp"

using engine::Vec2;
using namespace game;

namespace {

constexpr const char* kFinale = "Matrix Fase 3";

// Each test loads the shipped content into a fresh engine and drives it by frames and seconds. A
// second is sixty frames here: the 1.5 s checked further down come out as about 90 frames.
struct Finale : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR, "pt"};

    // A failed assertion in SetUp keeps the test's body from running, so no test goes on without
    // the scene.
    void SetUp() override {
        ASSERT_TRUE(t->loadSceneNow(kFinale));
        t.frames(2);
    }
    // The lookup has to reach inactive objects too, such as the boss before the introduction. A
    // missing path throws with its name, instead of leaving a null pointer to be dereferenced.
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = t->findAny(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class C> C& get(const std::string& path) { return *object(path).getComponent<C>(); }
    Game& hub() { return *Game::find(*t); }
    DialogueManager& dialogue() { return *hub().dialogueManager; }
    TutorialStage3Handler& tutorial() { return *object("Tutorial").getComponent<TutorialStage3Handler>(); }
    BossController& boss() { return get<BossController>("Run/Actors/Boss"); }
    engine::Rigidbody2D& bossBody() { return get<engine::Rigidbody2D>("Run/Actors/Boss"); }
    ForeverRunController& run() { return get<ForeverRunController>("Player"); }
    engine::Rigidbody2D& body() { return get<engine::Rigidbody2D>("Player"); }
    float x(const std::string& path) { return object(path).transform().position().x; }
    bool active(const std::string& path) { return object(path).activeInHierarchy(); }
    /// Passes every sentence of the dialogue on screen, as taps on its button would.
    void endDialogue() {
        // The bound of twenty sentences makes a dialogue that never closes fail at the assertion
        // below instead of hanging. That assertion returns from this helper alone; the calling
        // test goes on.
        for (int i = 0; i < 20 && dialogue().dialogueIsExecuting; ++i) dialogue().DisplayNextSentence();
        ASSERT_FALSE(dialogue().dialogueIsExecuting);
    }
    /// Until the introduction is over and the run is on.
    void playIntroduction() {
        // Two dialogues stand in the way: the opening one, closed here, and the escape one, which
        // the introduction brings up itself and which is waited for. Each wait gives up after 600
        // frames, ten seconds, and the assertion after it then reports the step that failed.
        endDialogue();
        for (int i = 0; i < 600 && !dialogue().dialogueIsExecuting; ++i) t.frames(1);
        ASSERT_EQ(dialogue().nameOfDialogueInExecution, "Diálogo de Fuga");
        endDialogue();
        for (int i = 0; i < 600 && tutorial().TutorialDialogueIsRunning; ++i) t.frames(1);
        ASSERT_FALSE(tutorial().TutorialDialogueIsRunning);
    }
    /// Puts the runner on the ground at x.
    void placeAt(float at) {
        // The height is that of a runner standing on the ground. The old speed is cleared, but
        // while the run is on the runner sets off again by itself, so tests place it a little
        // before a zone and let it run in.
        body().setPosition({at, -0.55f});
        body().setVelocity({0, 0});
        t.frames(1);
    }
};

TEST_F(Finale, TheOpeningHoldsTheRunnerAndTheBossAndTheIntroductionShowsTheBoss) {
    EXPECT_FALSE(active("Run/Actors/Boss")) << "hidden until the introduction";
    EXPECT_TRUE(tutorial().TutorialDialogueIsRunning);
    EXPECT_EQ(dialogue().nameOfDialogueInExecution, "Diálogo de inicio da fase 3");
    t.seconds(1);
    EXPECT_TRUE(get<PlayerController>("Player").Walking);
    endDialogue();
    t.frames(2);
    // The boss comes in and the camera goes to it at its raised speed, for three seconds.
    ASSERT_TRUE(active("Run/Actors/Boss"));
    EXPECT_TRUE(tutorial().TutorialDialogueIsRunning) << "it stays up until the introduction is over";
    // This falls halfway through the three seconds the camera spends on the boss, so the target
    // has had time to arrive and has not yet left.
    t.seconds(1.5);
    EXPECT_NEAR(x("CameraRig/CameraTarget"), x("Run/Actors/Boss"), 0.5f);
    EXPECT_EQ(bossBody().velocity(), (Vec2{0, 0})) << "held while the introduction runs";
    // With the two frames above, 3.5 s and two frames have passed since the opening dialogue
    // closed. That is just beyond the moment the escape dialogue is due, so a shorter wait here
    // would miss it.
    t.seconds(2);
    EXPECT_NEAR(x("CameraRig/CameraTarget"), x("Player"), 1.5f) << "back on the player after three seconds";
    // "Diálogo de Fuga" 3.5 s after the boss came in.
    EXPECT_EQ(dialogue().nameOfDialogueInExecution, "Diálogo de Fuga");
    EXPECT_TRUE(dialogue().dialogueIsExecuting);
}

TEST_F(Finale, AShortEscapeDialogueStillHoldsTheRunUntilTheIntroductionIsOver) {
    endDialogue();
    for (int i = 0; i < 600 && !dialogue().dialogueIsExecuting; ++i) t.frames(1);
    // Ended at once: the routine still has 1.5 s to go.
    endDialogue();
    int held = 0;
    // The expectations run after every frame, including the one in which firstPartFinished turns
    // true. The runner and the boss are therefore still held in that frame, and the release has to
    // come later. The limit of 200 frames ends the loop if the flag never comes.
    while (!tutorial().firstPartFinished && held < 200) {
        t.frames(1);
        ++held;
        EXPECT_TRUE(tutorial().TutorialDialogueIsRunning);
        EXPECT_EQ(bossBody().velocity(), (Vec2{0, 0}));
        EXPECT_EQ(body().velocity().x, 0.0f) << "standing at the stop trigger";
    }
    EXPECT_NEAR(held, 90, 2) << "1.5 s";
    // The release is given two frames to reach the tutorial's flag and both bodies' speeds.
    t.frames(2);
    EXPECT_FALSE(tutorial().TutorialDialogueIsRunning);
    EXPECT_NEAR(body().velocity().x, run().runSpeed, 1e-3f);
    EXPECT_EQ(bossBody().velocity(), (Vec2{BossController::kCatchUpSpeed, 0}));
}

TEST_F(Finale, TheBossCatchesUpToSixBehindThenCruisesWhateverThePlayerDoesAndStrikesOnce) {
    playIntroduction();
    t.frames(2);
    // The speed is checked before each step, so the frame that sets reachedPlayer and changes to
    // the cruising speed is not held to the catch-up speed.
    for (int i = 0; i < 600 && !boss().reachedPlayer; ++i) {
        EXPECT_EQ(bossBody().velocity().x, BossController::kCatchUpSpeed);
        t.frames(1);
    }
    ASSERT_TRUE(boss().reachedPlayer);
    // The gap shrinks by a frame's travel at a time, so it can already be a little under six when
    // the boss notices it; half a unit is allowed for that.
    EXPECT_GT(x("Player") - x("Run/Actors/Boss"), 5.5f);
    EXPECT_EQ(bossBody().velocity(), (Vec2{BossController::kCruiseSpeed, 0}));
    auto& health = get<PlayerHealthController>("Player");
    ASSERT_EQ(health.Life, 10);

    // The player stops: the boss comes on at its cruising speed, strikes once and goes past.
    run().stopPlayerOnEndingGame();
    auto& bossAnimation = get<engine::Animator>("Run/Actors/Boss");
    bool struck = false;
    // The animator's state is sampled in each of the 90 frames, because the attack can be over
    // again before the last one.
    for (int i = 0; i < 90; ++i) {
        t.frames(1);
        struck = struck || bossAnimation.currentState() == "Attack";
    }
    EXPECT_TRUE(struck) << "the strike's animation played";
    EXPECT_EQ(bossBody().velocity(), (Vec2{BossController::kCruiseSpeed, 0}));
    // One strike takes five of the ten lives, so a second would show as zero.
    EXPECT_EQ(health.Life, 5);
    EXPECT_TRUE(boss().Attacked);
    EXPECT_EQ(get<engine::Material>("Run/Actors/Boss").getFloat("_OutlineAlpha"), 1);
    // Long after the protection of the first hit, it passes the player again: no second strike.
    t.seconds(1);
    bossBody().setPosition({x("Player") - 3, -0.1f});
    // From three units behind a standing player, the boss passes within this time if it makes more
    // than two units a second.
    t.seconds(1.5);
    EXPECT_EQ(health.Life, 5);
}

TEST_F(Finale, ThemeZonesSwapTheWorldsAndTheirBackdrops) {
    playIntroduction();
    // A row gives the zone's name, its x and which of the four worlds should be showing. A
    // negative x means that no zone is touched and the manager is told to change directly.
    struct Row {
        const char* zone;
        float at;
        bool bulkhead, madMax, anotherWorld, alien;
    };
    // The run's zones in the order a player meets them, and MadMax again after AnotherWorld.
    const Row rows[] = {{"MadMax", 150, false, true, false, false},
                        {"AnotherWorld", 300, false, false, true, false},
                        {"MadMax", 150, false, true, false, false},
                        {"Alien", 450, false, false, false, true},
                        {"Bulkhead", -1, true, false, false, false}};
    // The rows share one running scene, so each starts from the world the row before it left. The
    // second MadMax row puts the runner back to 148.5 and shows that a zone already used works
    // again.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.zone);
        if (r.at < 0) get<ForeverRunManager>("ForeverRunManager").changeTilemaps(r.zone);
        else placeAt(r.at - 1.5f);
        t.seconds(0.5);
        // Each world's pieces are checked in every row, so a world left on beside the new one
        // fails as surely as one that never came.
        EXPECT_EQ(active("Themes/Bulkhead Floor"), r.bulkhead);
        EXPECT_EQ(active("Run/Bulkhead Walls"), r.bulkhead);
        EXPECT_EQ(active("Themes/MadMax Floor"), r.madMax);
        EXPECT_EQ(active("Themes/MadMax Decor"), r.madMax);
        EXPECT_EQ(active("Main Camera/Backdrop MadMax"), r.madMax);
        EXPECT_EQ(active("Themes/AnotherWorld Floor"), r.anotherWorld);
        EXPECT_EQ(active("Themes/AnotherWorld Decor"), r.anotherWorld);
        EXPECT_EQ(active("Main Camera/Backdrop AnotherWorld"), r.anotherWorld);
        EXPECT_EQ(active("Themes/Alien Floor"), r.alien);
        EXPECT_EQ(active("Run/Alien Walls"), r.alien);
    }
}

TEST_F(Finale, AGlitchShowsFiveSecondsAndANewZoneNeitherRestartsNorExtendsIt) {
    playIntroduction();
    auto& glitch = get<ForeverRunGlitchMaterialHandler>("GlitchCanvas/Glitch");
    auto& mat = get<engine::Material>("GlitchCanvas/Glitch");
    placeAt(84);  // "Glitch 1" at 86
    for (int i = 0; i < 60 && !active("GlitchCanvas/Glitch"); ++i) t.frames(1);
    ASSERT_TRUE(active("GlitchCanvas/Glitch"));
    // The time is read after the frame that showed the glitch, which can put it a frame late; the
    // 0.05 s allowed at the end covers three frames.
    double shown = t->time().time();
    // It dissolves from -0.1 to 1 in 0.55 s.
    t.seconds(0.3);
    // If the dissolve is even, 0.3 s gives -0.1 + 1.1 * 0.3 / 0.55 = 0.5, well inside the two
    // bounds.
    EXPECT_GT(mat.getFloat("_FadeAmount"), 0.3f);
    EXPECT_LT(mat.getFloat("_FadeAmount"), 1);
    t.seconds(0.3);
    EXPECT_EQ(mat.getFloat("_FadeAmount"), 1);
    EXPECT_TRUE(glitch.completedIntroAnimation);
    // Two seconds in, another glitch zone.
    t.seconds(1.4);
    placeAt(142);  // "Glitch 2" at 144
    t.seconds(0.5);
    // The second zone is met between 2 and about 2.5 s after the glitch came. A restarted count
    // would hide it after 7 s or later, far outside the tolerance on the five seconds below.
    EXPECT_TRUE(get<ForeverRunManager>("ForeverRunManager").coroutineIsRunning);
    while (active("GlitchCanvas/Glitch") && t->time().time() - shown < 10) t.frames(1);
    EXPECT_NEAR(t->time().time() - shown, 5, 0.05) << "hidden five seconds after it came, not after the second zone";
    EXPECT_FALSE(get<ForeverRunManager>("ForeverRunManager").coroutineIsRunning);
}

TEST_F(Finale, TheFinalGlitchCyclesColoursAtOnceAndARunningTimedGlitchStillEnds) {
    playIntroduction();
    auto& manager = get<ForeverRunManager>("ForeverRunManager");
    auto& glitch = get<ForeverRunGlitchMaterialHandler>("GlitchCanvas/Glitch");
    auto& mat = get<engine::Material>("GlitchCanvas/Glitch");
    // This starts the timed glitch without a zone. After the second that follows, its dissolve is
    // complete, so the -0.1 expected later shows that the final glitch set the fade back.
    manager.glitch();
    t.seconds(1);
    // The final zone needs a world to take away: without this call the two expectations that
    // AnotherWorld is hidden would hold from the start.
    manager.changeTilemaps("AnotherWorld");
    placeAt(588);  // "GlitchFinal" at 590
    t.seconds(0.5);
    EXPECT_TRUE(glitch.loop);
    EXPECT_FALSE(active("Themes/AnotherWorld Floor"));
    EXPECT_FALSE(active("Main Camera/Backdrop AnotherWorld"));
    EXPECT_EQ(mat.getFloat("_FadeAmount"), -0.1f) << "the colour cycle does not dissolve";
    // The hue goes round and back every two seconds.
    std::vector<float> hues;
    // Eight samples a quarter of a second apart cover one whole cycle. If the hue moves evenly
    // between 0 and 360, samples are 90 apart and one lies within 45 of each end, which the limits
    // of 300 and 60 allow for.
    for (int i = 0; i < 8; ++i) {
        t.seconds(0.25);
        hues.push_back(mat.getFloat("_HsvShift"));
    }
    float top = *std::max_element(hues.begin(), hues.end()), bottom = *std::min_element(hues.begin(), hues.end());
    EXPECT_GT(top, 300);
    EXPECT_LT(bottom, 60);
    // The timed glitch's five seconds end: the background goes, even in the colour cycle.
    t.seconds(2);
    // About 5.5 s have passed since the timed glitch began: 1, 0.5, 2 and 2.
    EXPECT_FALSE(active("GlitchCanvas/Glitch"));
}

TEST(FinaleElsewhere, OutsideTheFinaleTheZonesChangeNothing) {
    testing_support::TestEngine t{GAME_CONTENT_DIR};
    // The finale's own file, under another name.
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/scenes/fase3.json");
    // The behaviours go by the scene's name, so the same objects loaded as "Tutorial" have to
    // leave the worlds alone.
    t.loadJson("Tutorial", nlohmann::json::parse(in));
    t.frames(2);
    t->find("Player")->getComponent<engine::Rigidbody2D>()->setPosition({148, -0.55f});
    t.seconds(0.5);
    EXPECT_TRUE(t->find("Themes/Bulkhead Floor") != nullptr);
    EXPECT_EQ(t->findAny("Themes/MadMax Floor")->activeSelf(), false);
    EXPECT_FALSE(t->log().contains("ENTROU NO COLLIDER DO TILEMAP"));
}

TEST_F(Finale, TheEndingFollowsItsTimelineToTheCreditsAndTheMenu) {
    playIntroduction();
    const float T = get<EndOfGameHandler>("Run/Zones/EndOfGame").timeDialogue;
    auto& end = get<EndOfGameHandler>("Run/Zones/EndOfGame");
    placeAt(597);
    for (int i = 0; i < 120 && !end.endOfGameStarted; ++i) t.frames(1);
    ASSERT_TRUE(end.endOfGameStarted);
    double t0 = t->time().time();
    // It only steps forward, so the moments must be asked for in rising order; one already past
    // returns at once. The 1e-6 keeps rounding in the summed frame times from costing an extra
    // frame.
    auto at = [&](double when) {
        while (t->time().time() - t0 < when - 1e-6) t.frames(1);
    };
    EXPECT_TRUE(run().stopControllingPlayer);
    EXPECT_TRUE(body().isKinematic());
    // With the button gone the player cannot pass sentences; the timeline does it at its own
    // steps.
    EXPECT_FALSE(active("DialogueManager/DialogueCanvas/DialogueBox/Continue"));
    at(0.5 * T + 0.05);
    EXPECT_EQ(dialogue().nameOfDialogueInExecution, "Diálogo de fim de fase 3");
    // The later moments count from here, where the second part begins. A T of 4, for instance,
    // would give t2 = 12, the credits at 12 + 19 + 16 = 47 and the fade at 117.
    const double t2 = 4 + 2 * T;
    at(t2 + 0.05);
    EXPECT_TRUE(end.firstPartCompleted);
    EXPECT_TRUE(end.dialogueIsFinished) << "the two steps passed both of its sentences";
    EXPECT_TRUE(end.secondPartStarted);
    EXPECT_TRUE(get<ForeverRunGlitchMaterialHandler>("GlitchCanvas/Glitch").loop);
    at(t2 + 4 + 0.05);
    EXPECT_TRUE(active("GlitchCanvas/Glitch"));
    EXPECT_TRUE(end.startBossFading);
    EXPECT_FALSE(object("Run/Actors/Boss").getComponent<engine::Collider>()->enabled());
    EXPECT_TRUE(get<engine::Animator>("Run/Actors/Boss").getBool("Death"));
    // This check sits in its proper place while T is between 2 and 6; beyond that, its moment
    // would fall outside the 4 and 12 of its neighbours.
    at(t2 + 2 * T + 0.05);
    EXPECT_EQ(dialogue().nameOfDialogueInExecution, "Diálogo de Divu");
    at(t2 + 12 + 0.05);
    EXPECT_TRUE(t->log().contains("Passou pelo Beginning"));
    EXPECT_TRUE(boss().fadeFinished);
    EXPECT_GE(get<engine::Material>("Run/Actors/Boss").getFloat("_FadeAmount"), 1);
    // The checks 0.1 s before and 0.05 s after pin the credits to a narrow window.
    at(t2 + 19 + 4 * T - 0.1);
    EXPECT_FALSE(active("CreditsCanvas/Credits"));
    EXPECT_TRUE(dialogue().dialogueIsExecuting);
    at(t2 + 19 + 4 * T + 0.05);
    EXPECT_TRUE(active("CreditsCanvas/Credits"));
    EXPECT_FALSE(dialogue().dialogueIsExecuting) << "the last step passed Divu's last sentence";
    at(t2 + 89 + 4 * T + 0.05);
    EXPECT_TRUE(get<engine::Animator>("FadeCanvas/Fade").getBool("Fade"));
    EXPECT_EQ(t->activeSceneName(), kFinale);
    // The fade is already on while the finale is still the active scene; the menu has to replace
    // it within these 3.1 s.
    t.seconds(3.1);
    EXPECT_EQ(t->activeSceneName(), "Menu");
}

TEST_F(Finale, TouchingTheEndWhileDeadBeginsNothing) {
    playIntroduction();
    auto& end = get<EndOfGameHandler>("Run/Zones/EndOfGame");
    get<PlayerHealthController>("Player").Life = 0;
    // A dead runner stands: put it in the zone.
    placeAt(600);
    t.seconds(0.5);
    // This flag shows that the touch was noticed. Without it the test would also pass for a runner
    // that never reached the zone.
    EXPECT_TRUE(end.startEnding);
    EXPECT_FALSE(end.endOfGameStarted);
    EXPECT_FALSE(run().stopControllingPlayer);
}

TEST(FinaleSave, StartingTheFinaleSavesItsAreaWithRunnerModeOn) {
    testing_support::TestEngine t{GAME_CONTENT_DIR};
    ASSERT_TRUE(t->loadSceneNow(kFinale));
    t.frames(2);
    // The save goes through a background writer, so it has to be flushed before the file is read
    // back.
    t->fileWriter().flush();
    std::string bytes, error;
    ASSERT_TRUE(engine::readFile(SaveSystem::savePath(*t), bytes, 64 * 1024));
    auto saved = GameData::fromStream(bytes, error);
    ASSERT_TRUE(saved) << error;
    // The save holds the area's own name, which is not the name the scene is loaded by.
    EXPECT_EQ(saved->EnumGameScenes, "FaseFinal");
    EXPECT_TRUE(saved->foreverRunSystemActivated);
}

}  // namespace
