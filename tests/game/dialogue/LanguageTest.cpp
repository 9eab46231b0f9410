// The scene's texts follow the language: dialogue sentences and info lines rewritten at once
// when the language changes, and a table that does not match the scene reported once.
#include "engine/storage/Settings.hpp"
#include "game/dialogue/InfoTextHandler.hpp"
#include "game/dialogue/LanguageController.hpp"
#include "game/player/PlayerController.hpp"
#include "tests/game/dialogue/WordsFixture.hpp"

namespace {

struct Languages : words::Words {
    // Looked up on each call, so a test that loads another scene gets the controller found there
    // and not a stale pointer.
    game::LanguageController& language() {
        return *e().findAny("SceneManagement")->getComponent<game::LanguageController>();
    }
    // Returns a reference to the handler's own lines, so each call shows what the last language
    // change left there.
    const std::vector<std::string>& infoLines(int j) {
        return e().findAny("Info " + std::to_string(j))->getComponent<game::InfoTextHandler>()->info.Text;
    }
};

TEST_F(Languages, SwitchingRewritesTheOpenScenesDialoguesAndInfoTextsAtOnce) {
    load("Menu");
    // Keeps the opening dialogue from starting, since the info text tapped below would not open
    // while it runs.
    hub().InitialdialogueWasExecuted = true;
    load("Matrix Fase 2 - Corredor Principal");
    EXPECT_EQ(trigger("Diálogo do inicio do game").dialogue.sentences[3],
              "Frase 4 do diálogo 0: ação, coração e café.");
    EXPECT_EQ(infoLines(4)[3], "Linha 4 da informação 4: é útil.");
    EXPECT_EQ(textOf("PauseCanvas/PausePanel/Title"), "Jogo pausado");
    hub().player->transform().setPosition({8, 0, 0});
    hub().resetPlayerPosition();
    // Opened before the switch so that the change of language meets a text already on screen.
    tapOn("Info 5");
    EXPECT_EQ(textOf("InfoCanvas/InfoBubble"), "Linha 1 da informação 5: é útil.");

    language().changeLanguageToEN();
    EXPECT_EQ(hub().gameLanguage, game::Game::GameLanguage::English);
    // The choice is written to the settings by the switch itself, with no separate save.
    EXPECT_EQ(e().settings().getString(game::Game::StorageLanguage), "English");
    // Sentences count from 1 in the text and dialogues from 0: i = 3 and k = 1 expect "Sentence 2
    // of dialogue 3."
    for (int i = 0; i < 7; ++i) {
        const auto& sentences = language().dialogueTriggers[i]->dialogue.sentences;
        for (std::size_t k = 0; k < sentences.size(); ++k)
            EXPECT_EQ(sentences[k], "Sentence " + std::to_string(k + 1) + " of dialogue " + std::to_string(i) + ".");
    }
    EXPECT_EQ(infoLines(4)[3], "Line 4 of info 4.");
    EXPECT_EQ(textOf("PauseCanvas/PausePanel/Title"), "Game paused");
    // The stored lines change inside the call, but the bubble is given a frame to take over the
    // new one.
    t->frames(1);
    EXPECT_EQ(textOf("InfoCanvas/InfoBubble"), "Line 1 of info 5.");  // the open text, at once

    language().changeLanguageToBR();
    EXPECT_EQ(infoLines(0)[0], "Linha 1 da informação 0: é útil.");
    // The speakers are portrait keys: never translated.
    EXPECT_EQ(trigger("Diálogo do inicio do game").dialogue.names,
              (std::vector<std::string>{"Vizav", "Vovodevoru", "Vizav", "Divu"}));
}

TEST_F(Languages, ADialogueStartedAfterTheSwitchSpeaksTheNewLanguage) {
    load("Tutorial");
    // The switch comes before the dialogue starts, so the sentence is typed from the rewritten
    // text.
    language().changeLanguageToEN();
    dm().playDialogueOnScene("Diálogo do Stealth");
    t->seconds(1);
    EXPECT_EQ(sentence(), "Hint 1 (3).");
}

TEST_F(Languages, GapsInTheTablesAreReportedOnceAndLeaveTheTextAsItWas) {
    load("Matrix Fase 2 - Sala P3");
    // Counts log messages by a part of their text, so a check can name just the piece that
    // identifies a gap.
    auto warnings = [&](const std::string& part) { return e().log().count(part); };
    const std::string scene = "scene \"Matrix Fase 2 - Sala P3\"";
    // Trigger 0 takes asset 0, which the scene lacks; trigger 1 is not there at all; the asset of
    // the labels has one entry for three labels.
    EXPECT_EQ(warnings(scene + "): dialogue trigger 0 (\"DialogueManager/Dialogues/Diálogo de destrancamento do "
                               "Elevador\") takes text asset 0, which the scene does not have"),
              1);
    EXPECT_EQ(warnings(scene + "): dialogue trigger 1 is missing from dialogueTriggers"), 1);
    EXPECT_EQ(warnings(scene + "): UI text 1 (LabelCanvas/Label1): text asset 2 (texts/broken/short.json) has no "
                               "Portuguese entry 1"),
              1);
    EXPECT_EQ(warnings(scene + "): UI text 2 (LabelCanvas/Label2)"), 1);
    // A gap leaves the text written in the scene: the trigger without an asset and the label
    // without an entry both keep "Como escrita", while Label0, whose entry 0 exists, is filled in.
    EXPECT_EQ(trigger("Diálogo de destrancamento do Elevador").dialogue.sentences[0], "Como escrita");
    EXPECT_EQ(textOf("LabelCanvas/Label0"), "Só uma");
    EXPECT_EQ(textOf("LabelCanvas/Label1"), "Como escrita");

    // Two more passes over the same gaps. The Portuguese ones were reported at load and must stay
    // at one message.
    language().changeLanguageToEN();
    language().changeLanguageToBR();
    EXPECT_EQ(warnings(scene + "): dialogue trigger 1 is missing"), 1) << "once, not at every switch";
    // The English gap is reported separately, since its message names the language and it first
    // shows up at the switch to English.
    EXPECT_EQ(warnings("has no English entry 1"), 1);
    EXPECT_EQ(textOf("LabelCanvas/Label0"), "Só uma");
}

TEST_F(Languages, TheFirstRunFollowsTheSystemLanguageAndStoresIt) {
    struct Case {
        const char* system;
        game::Game::GameLanguage expected;
        const char* stored;
        const char* line;
    };
    // Each round starts the game afresh. The second expects English, so the Portuguese stored by
    // the first must not carry over.
    for (Case c : {Case{"pt", game::Game::GameLanguage::BrazilianPortuguese, "BrazilianPortuguese", "Cidade, frase 1."},
                   Case{"en", game::Game::GameLanguage::English, "English", "City, sentence 1."}}) {
        SCOPED_TRACE(c.system);
        start(c.system);
        load("Intro Novo Jogo");
        EXPECT_EQ(hub().gameLanguage, c.expected);
        // The language taken from the system is stored as well, just like one chosen by the
        // player.
        EXPECT_EQ(e().settings().getString(game::Game::StorageLanguage), c.stored);
        EXPECT_EQ(e().findAny("Narrations/Diálogo de cena de cidade")->getComponent<game::DialogueTrigger>()
                      ->dialogue.sentences[0],
                  c.line);
    }
}

}  // namespace
