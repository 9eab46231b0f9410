// The Tutorial's hint zones and the new game's narrated prologue, through frames.
#include "engine/animation/Animator.hpp"
#include "game/dialogue/IntroTextHandler.hpp"
#include "game/player/PlayerController.hpp"
#include "tests/game/dialogue/WordsFixture.hpp"

namespace {

struct Hints : words::Words {
    void SetUp() override {
        Words::SetUp();
        load("Tutorial");
    }
    // Moves the player at once instead of walking, then runs frames so that the zones can notice
    // who is inside.
    void placePlayer(float x) {
        hub().player->transform().setPosition({x, 0, 0});
        hub().resetPlayerPosition();
        t->frames(3);  // a physics step or two
    }
};

TEST_F(Hints, APictureZoneShowsItsHintWhileThePlayerStandsInIt) {
    // Starting outside the zone makes the later move to -6 an entry, and shows that the hint is
    // hidden beforehand.
    placePlayer(-12);
    EXPECT_FALSE(shown("HintCanvas/OneClickHint"));
    placePlayer(-6);
    EXPECT_TRUE(shown("HintCanvas/OneClickHint"));
    // The hint has no time limit of its own; leaving the zone is what hides it.
    t->seconds(1);
    EXPECT_TRUE(shown("HintCanvas/OneClickHint"));
    placePlayer(-12);
    EXPECT_FALSE(shown("HintCanvas/OneClickHint"));
}

TEST_F(Hints, ADialogueZonePlaysItsDialogueOnceThoughThePlayerStaysInside) {
    placePlayer(-12);
    placePlayer(3);  // "Trigger Tutorial Inimigo 1"
    ASSERT_TRUE(dm().dialogueIsExecuting);
    EXPECT_EQ(dm().nameOfDialogueInExecution, "Diálogo da hablidade de se esconder");
    // This dialogue has a single sentence, so one call ends it.
    dm().DisplayNextSentence();
    ASSERT_FALSE(dm().dialogueIsExecuting);
    // The player has not moved, so a zone that fired on every frame inside would have restarted
    // the dialogue by now.
    t->seconds(1);
    EXPECT_FALSE(dm().dialogueIsExecuting);
    // Standing in the terminal's zone asks for the terminal's warning.
    placePlayer(8);
    EXPECT_EQ(dm().nameOfDialogueInExecution, "Diálogo de aviso do terminal");
    EXPECT_TRUE(dm().dialogueIsExecuting);
}

struct Intro : words::Words {
    game::IntroTextHandler& intro() {
        return *e().findAny("IntroCanvas/Narration")->getComponent<game::IntroTextHandler>();
    }
    std::string line() { return textOf("Narration/Line"); }
    // Reads the animator's "Fade" parameter, which says which way the fade is heading, not how
    // dark the screen is at the moment.
    bool fadeDark() { return e().findAny("FadeCanvas/Fade")->getComponent<engine::Animator>()->getBool("Fade"); }
    void tapNarration() { tapOn("IntroCanvas/Narration"); }
};

TEST_F(Intro, PlanetThenFadeThenCityThenTheRoom) {
    load("Intro Novo Jogo");
    // Copied by value, so the expected sentences stay fixed whatever the scene does to its
    // triggers.
    const auto planet = e().findAny("Narrations/Diálogo de cena de planeta")->getComponent<game::DialogueTrigger>()->dialogue;
    const auto city = e().findAny("Narrations/Diálogo de cena de cidade")->getComponent<game::DialogueTrigger>()->dialogue;
    ASSERT_EQ(planet.sentences.size(), 7u);
    ASSERT_EQ(city.sentences.size(), 8u);
    EXPECT_TRUE(intro().dialogueIsExecuting);
    EXPECT_TRUE(shown("IntroCanvas/Planet"));
    EXPECT_FALSE(shown("IntroCanvas/City"));
    t->seconds(2);
    EXPECT_EQ(line(), planet.sentences[0]);  // typed out without a tap

    // Tapping through before any sentence is typed to its end still takes one tap a sentence.
    for (int i = 1; i < 7; ++i) {
        // Unlike the dialogue box, where a tap first completes the sentence, each tap here moves
        // on. Six taps go from sentence 0 to 6, and the one after the loop ends the planet part.
        tapNarration();
        EXPECT_EQ(line(), planet.sentences[i].substr(0, line().size())) << i;
        // Strictly shorter means the new sentence is still being typed, so the next tap interrupts
        // it as well.
        EXPECT_LT(line().size(), planet.sentences[i].size());
    }
    tapNarration();
    EXPECT_TRUE(intro().PlanetSceneCompleted);
    EXPECT_FALSE(intro().dialogueIsExecuting);
    EXPECT_EQ(line(), "");
    EXPECT_TRUE(fadeDark());
    tapNarration();  // ignored during the fade
    // The picture changes when the 2 s fade is over: the planet is still there at 1.9 s and the
    // city has replaced it at 2.0 s. The same moment clears the fade flag and starts the city's
    // narration.
    t->seconds(1.9);
    EXPECT_TRUE(shown("IntroCanvas/Planet"));
    t->seconds(0.1);
    EXPECT_FALSE(shown("IntroCanvas/Planet"));
    EXPECT_TRUE(shown("IntroCanvas/City"));
    EXPECT_FALSE(fadeDark());
    EXPECT_TRUE(intro().dialogueIsExecuting);
    EXPECT_EQ(intro().nameOfDialogueInExecution, "Diálogo de cena de cidade");
    // Sentence 0 is still the current one, so the tap made during the fade was not kept and
    // applied to the city.
    EXPECT_EQ(line(), city.sentences[0].substr(0, line().size()));

    // Seven taps reach the eighth sentence and the eighth tap ends the narration.
    for (int i = 0; i < 8; ++i) tapNarration();
    EXPECT_FALSE(intro().dialogueIsExecuting);
    EXPECT_TRUE(fadeDark());
    // The room is loaded after the closing fade, not by the last tap, hence the wait of just over
    // 2 s below.
    EXPECT_EQ(e().activeSceneName(), "Intro Novo Jogo");
    t->seconds(2.1);
    EXPECT_EQ(e().activeSceneName(), "Quarto de Vovodevoru");
}

TEST_F(Intro, TheNarrationFollowsTheLanguage) {
    // Starts again with English before the scene loads, so the narration is in that language from
    // its first sentence.
    start("en");
    load("Intro Novo Jogo");
    t->seconds(1);
    EXPECT_EQ(line(), "Planet, sentence 1.");
}

}  // namespace
