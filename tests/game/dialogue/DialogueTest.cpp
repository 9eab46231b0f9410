// Dialogues through frames: typing, the box's taps, the end and its flags, repeats, the
// opening dialogue of the main corridor, and the pause window held shut.
#include "engine/audio/AudioSource.hpp"
#include "game/dialogue/LanguageController.hpp"
#include "game/dialogue/SentenceTyper.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "tests/game/dialogue/WordsFixture.hpp"

namespace {

using words::Words;

// Advances by whatever characterLength returns, so these counts use the same unit as the typer. An
// empty string gives 0. The loop ends because each character takes at least one byte; a length of
// 0 would hang it.
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < s.size(); at += game::SentenceTyper::characterLength(s, at)) ++n;
    return n;
}

constexpr const char* kTerminal = "Diálogo de uso do terminal";  // five sentences in the Tutorial

struct Dialogues : Words {
    void SetUp() override {
        Words::SetUp();
        load("Tutorial");
    }
    // Skips to the end one sentence at a time. The limit of 20 calls keeps a dialogue that never
    // finishes from hanging the test, and with no dialogue running the loop does nothing.
    void endDialogue() {
        for (int i = 0; i < 20 && dm().dialogueIsExecuting; ++i) dm().DisplayNextSentence();
    }
};

TEST_F(Dialogues, TypesOneCharacterEvery20msUnderTheSpeakersNameAndPortrait) {
    dm().playDialogueOnScene(kTerminal);
    const std::string first = trigger(kTerminal).dialogue.sentences[0];
    // The later counts reach 11 characters, so a sentence of 20 or fewer would leave too little
    // room to tell a partly typed text from a finished one.
    ASSERT_GT(characters(first), 20u);
    EXPECT_TRUE(dm().dialogueIsExecuting);
    EXPECT_TRUE(shown("DialogueCanvas/DialogueBox"));
    EXPECT_TRUE(shown("DialogueCanvas/DialogueBackdrop"));
    EXPECT_EQ(speaker(), "Vizav");
    EXPECT_TRUE(shown("Portraits/Vizav"));
    EXPECT_FALSE(shown("Portraits/Vovodevoru"));
    EXPECT_EQ(characters(sentence()), 1u);  // the first character at once
    // Six frames are 0.1 s, or five steps of 20 ms. With the character shown at the start that
    // makes 1 + 5 = 6; after twelve frames it is 1 + 10 = 11.
    t->frames(6);                           // 0.1 s
    EXPECT_EQ(characters(sentence()), 6u);
    t->frames(6);                           // 0.2 s
    EXPECT_EQ(characters(sentence()), 11u);
    EXPECT_EQ(sentence(), first.substr(0, sentence().size()));
    // Long enough for the whole sentence from its start, plus 0.1 s to spare, although 0.2 s has
    // already passed.
    t->seconds(characters(first) * 0.02 + 0.1);
    EXPECT_EQ(sentence(), first);
    EXPECT_TRUE(dm().isSentenceComplete());
}

TEST_F(Dialogues, NextSentenceDuringTypingStartsTheNextOneAtOnceWhileATapCompletesTheSentenceFirst) {
    dm().playDialogueOnScene(kTerminal);
    const auto& sentences = trigger(kTerminal).dialogue.sentences;
    // 0.05 s of typing leaves the first sentence unfinished, so the next call interrupts it.
    t->frames(3);
    dm().DisplayNextSentence();
    EXPECT_EQ(characters(sentence()), 1u);
    EXPECT_EQ(speaker(), "Vovodevoru");
    EXPECT_TRUE(shown("Portraits/Vovodevoru"));
    EXPECT_FALSE(shown("Portraits/Vizav"));
    // Typing left over from the first sentence would have time to overwrite the second one here.
    t->seconds(2);
    EXPECT_EQ(sentence(), sentences[1]);  // the cut sentence never comes back

    dm().DisplayNextSentence();
    t->frames(3);
    // The tap completes a sentence that is still being typed but advances past a finished one. If
    // typing were already done, the tap below would take the other path.
    ASSERT_LT(sentence().size(), sentences[2].size());
    tapOn("DialogueCanvas/DialogueBox");
    EXPECT_EQ(sentence(), sentences[2]);  // the whole sentence, not the next one
    EXPECT_EQ(speaker(), "Vizav");
    // Typing must have stopped with the tap: half a second later the full sentence is neither
    // restarted nor extended.
    t->seconds(0.5);
    EXPECT_EQ(sentence(), sentences[2]);
    tapOn("DialogueCanvas/DialogueBox");
    EXPECT_EQ(speaker(), "Divu");
    // Fewer characters than the full sentence shows that the second tap began typing sentence 3
    // (counting from 0) and did not put it up whole.
    EXPECT_LT(characters(sentence()), characters(sentences[3]));
    EXPECT_EQ(sentence(), sentences[3].substr(0, sentence().size()));
}

TEST_F(Dialogues, TheLastSentenceClosesTheBoxClearsTheFlagsAndGivesThePlayerBack) {
    auto* player = hub().player.get();
    ASSERT_NE(player, nullptr);
    dm().playDialogueOnScene("Diálogo do Stealth");  // two sentences
    EXPECT_FALSE(player->canMove);
    EXPECT_TRUE(hub().isDialogueExecuting());
    // The first call moves on to the second sentence and the dialogue keeps running. The call
    // after it finds no sentence left and closes everything.
    dm().DisplayNextSentence();
    EXPECT_TRUE(dm().dialogueIsExecuting);
    EXPECT_TRUE(shown("Portraits/Divu"));
    dm().DisplayNextSentence();
    EXPECT_FALSE(dm().dialogueIsExecuting);
    EXPECT_FALSE(hub().isDialogueExecuting());
    EXPECT_EQ(dm().nameOfDialogueInExecution, "");
    for (const char* o : {"DialogueCanvas/DialogueBox", "DialogueCanvas/DialogueBackdrop", "Portraits/Vizav",
                          "Portraits/Vovodevoru", "Portraits/Divu"})
        EXPECT_FALSE(shown(o)) << o;
    // Movement was taken away when the dialogue started and has to come back with the same call
    // that closes the box, with no frame in between.
    EXPECT_TRUE(player->canMove);
}

TEST_F(Dialogues, OnlyRepeatableTriggersPlayAgainOnceReauthorised) {
    struct Case {
        const char* name;
        bool repeats;
    };
    for (Case c : {Case{"Diálogo de Porta Fechada Genérica", true}, Case{"Diálogo de aviso da porta fechada", false}}) {
        SCOPED_TRACE(c.name);
        dm().playDialogueOnScene(c.name);
        ASSERT_TRUE(dm().dialogueIsExecuting);
        // The dialogue has to be over before it is asked for again; otherwise the running flag
        // would say nothing about whether the second request was refused.
        endDialogue();
        dm().playDialogueOnScene(c.name);
        EXPECT_FALSE(dm().dialogueIsExecuting) << "not before authorizeDialogues";
        // Authorising is needed for a repeat but is not enough: the generic door plays again after
        // it, while the one-time warning stays silent.
        dm().authorizeDialogues();
        dm().playDialogueOnScene(c.name);
        EXPECT_EQ(dm().dialogueIsExecuting, c.repeats);
        endDialogue();
    }
}

TEST_F(Dialogues, AnUnknownNameIsRecordedAndStartsNothing) {
    dm().playDialogueOnScene("Diálogo que não existe");
    // The name is stored even though no dialogue matches, so a filled name does not prove that one
    // is running. dialogueIsExecuting is the flag to ask.
    EXPECT_EQ(dm().nameOfDialogueInExecution, "Diálogo que não existe");
    EXPECT_FALSE(dm().dialogueIsExecuting);
    EXPECT_FALSE(shown("DialogueCanvas/DialogueBox"));
    EXPECT_TRUE(hub().player->canMove);
}

TEST_F(Dialogues, TheSentenceWrittenInTheTutorialsGenericDoorStaysInBothLanguages) {
    const std::string written = "Trancada. / Locked.";
    EXPECT_EQ(trigger("Diálogo de Porta Fechada Genérica").dialogue.sentences[0], written);
    e().findAny("SceneManagement")->getComponent<game::LanguageController>()->changeLanguageToEN();
    EXPECT_EQ(trigger("Diálogo de Porta Fechada Genérica").dialogue.sentences[0], written);
    // A second trigger that does change proves the switch took place. Without it, the unchanged
    // door sentence could just mean that nothing was translated.
    EXPECT_EQ(trigger("Diálogo do Stealth").dialogue.sentences[0], "Hint 1 (3).");
}

TEST_F(Dialogues, ThePauseWindowStaysShutWhileADialogueRuns) {
    // Press and release arrive on separate frames, so the key is up again before the second call
    // and that call counts as a new press.
    auto back = [&] {
        e().input().queue({engine::InputEvent::Kind::KeyDown, {}, engine::Key::Escape});
        t->frames(1);
        e().input().queue({engine::InputEvent::Kind::KeyUp, {}, engine::Key::Escape});
        t->frames(1);
    };
    dm().playDialogueOnScene("Diálogo do Stealth");
    back();
    EXPECT_FALSE(hub().GameIsPaused);
    EXPECT_FALSE(shown("PauseCanvas/PausePanel"));
    endDialogue();
    // The same key press now opens the window, which shows that the running dialogue was what held
    // it shut before.
    back();
    EXPECT_TRUE(hub().GameIsPaused);
    EXPECT_TRUE(shown("PauseCanvas/PausePanel"));
}

TEST(SentenceTyper, TypesWholeCharactersOfUtf8) {
    const std::string s = "ação é ç";  // a, ç, ã, o, blank, é, blank, ç
    std::vector<std::string> steps;
    // Collects the prefix that ends after each character. "ç" takes two bytes, so the second
    // prefix is three bytes long and goes straight from "a" to "aç".
    for (std::size_t at = 0; at < s.size(); at += game::SentenceTyper::characterLength(s, at))
        steps.push_back(s.substr(0, at + game::SentenceTyper::characterLength(s, at)));
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "aç", "açã", "ação", "ação ", "ação é", "ação é ", "ação é ç"}));
    // A letter followed by a combining accent is one character; a stray byte is one of its own.
    EXPECT_EQ(game::SentenceTyper::characterLength("e\xCC\x81x", 0), 3u);
    // 0xC3 announces a two-byte sequence but the string ends there. The length must stay within
    // the string, or a caller would step past its end.
    EXPECT_EQ(game::SentenceTyper::characterLength("\xC3", 0), 1u);
    // A continuation byte with no lead byte still counts as one, so loops that advance by this
    // length keep moving through malformed text.
    EXPECT_EQ(game::SentenceTyper::characterLength("\x80\x80", 0), 1u);
}

TEST_F(Dialogues, AccentedSentencesNeverShowAHalfCharacter) {
    // Every frame of typing shows a prefix of the sentence that ends on a whole character.
    dm().playDialogueOnScene("Diálogo de aviso do terminal");
    const std::string full = trigger("Diálogo de aviso do terminal").dialogue.sentences[0];
    // Without a multi-byte character in the sentence the checks below could not fail.
    ASSERT_NE(full.find("á"), std::string::npos);
    // Ends early once the sentence is complete; the 120 frames, two seconds, are the upper limit
    // if typing stalls.
    for (int i = 0; i < 120 && sentence() != full; ++i) {
        const std::string shownNow = sentence();
        ASSERT_EQ(full.compare(0, shownNow.size(), shownNow), 0);
        // back() needs a non-empty string, which holds because the first character appears as soon
        // as the dialogue starts.
        auto last = static_cast<unsigned char>(shownNow.back());
        // In UTF-8 a byte of 0xC0 or above opens a multi-byte sequence, so one in last place has
        // lost the bytes that belong to it.
        EXPECT_FALSE(last >= 0xC0) << "a sequence cut after its first byte: " << shownNow;
        if (shownNow.size() < full.size()) {
            // Looks at the first byte not yet shown. Continuation bytes have the form 10xxxxxx:
            // for "á", C3 A1, a cut after C3 leaves A1, and A1 & C0 is 80.
            EXPECT_NE(static_cast<unsigned char>(full[shownNow.size()]) & 0xC0, 0x80) << shownNow;
        }
        t->frames(1);
    }
    EXPECT_EQ(sentence(), full);
}

// --- the opening dialogue of the main corridor ---

TEST_F(Words, TheMainCorridorsOpeningPlaysAfterAFifthOfASecondAndOnceAcrossAContinue) {
    // Both starts below get this directory, so what the first run saves is there for the second to
    // continue from.
    testing_support::ScratchDir data;
    start("pt", data.path());
    load("Matrix Fase 2 - Corredor Principal");
    // Seen from the first frame on: leaving at once does not bring it back.
    EXPECT_TRUE(hub().InitialdialogueWasExecuted);
    // The two waits bracket the 0.2 s delay: nothing at 0.15 s, playing at 0.25 s.
    t->seconds(0.15);
    EXPECT_FALSE(dm().dialogueIsExecuting);
    t->seconds(0.1);
    ASSERT_TRUE(dm().dialogueIsExecuting);
    EXPECT_EQ(dm().nameOfDialogueInExecution, "Diálogo do inicio do game");
    EXPECT_TRUE(trigger("Diálogo do inicio do game").playedBefore);
    // Three calls walk through to the fourth sentence and the last one ends the dialogue.
    for (int i = 0; i < 4; ++i) dm().DisplayNextSentence();
    EXPECT_FALSE(dm().dialogueIsExecuting);
    hub().Savegame();  // as the next door does

    start("pt", data.path());
    load("Menu");
    e().findAny("SceneManagement")->getComponent<game::SceneManagementController>()->LoadGame();
    t->frames(2);
    ASSERT_EQ(e().activeSceneName(), "Matrix Fase 2 - Corredor Principal");
    // Well past the 0.2 s delay, so a dialogue that was going to start would have started.
    t->seconds(1);
    EXPECT_FALSE(dm().dialogueIsExecuting);
    EXPECT_EQ(dm().nameOfDialogueInExecution, "");
}

TEST_F(Words, TheOpeningIsNotAskedForWhenTheHubHasSeenIt) {
    load("Menu");
    // Set before the corridor loads, because the corridor decides about its opening from the first
    // frame on.
    hub().InitialdialogueWasExecuted = true;
    load("Matrix Fase 2 - Corredor Principal");
    t->seconds(0.5);
    EXPECT_FALSE(dm().dialogueIsExecuting);
    // Even a name that starts nothing is recorded, so an empty name shows that the opening was not
    // requested at all.
    EXPECT_EQ(dm().nameOfDialogueInExecution, "");
    EXPECT_FALSE(trigger("Diálogo do inicio do game").playedBefore);
}

}  // namespace

namespace {

TEST_F(Words, ADialogueEndingInTheRoomStopsVizavsVoiceAndLeavesOtherSoundsAlone) {
    load("Quarto de Vovodevoru");
    auto* voice = e().find("AudioManager")->getComponent<engine::AudioSource>();
    for (const char* clip : {"Dask Game - Fase 1 - Iords Voz", "alarme"}) {
        SCOPED_TRACE(clip);
        voice->setClip(clip);
        // Looping is what the test watches: ending the dialogue turns it off for the voice clip
        // and leaves it on for "alarme".
        voice->setLoop(true);
        dm().authorizeDialogues();
        // The second round plays the same dialogue again, so both the authorisation and this
        // trigger's own mark are reset first.
        trigger("Diálogo de início").playedBefore = false;
        dm().playDialogueOnScene("Diálogo de início");
        ASSERT_TRUE(dm().dialogueIsExecuting);
        dm().DisplayNextSentence();
        dm().DisplayNextSentence();
        EXPECT_FALSE(dm().dialogueIsExecuting);
        // Wrapping clip in std::string compares the text; two const char pointers would compare
        // addresses.
        EXPECT_EQ(voice->loop(), std::string(clip) != "Dask Game - Fase 1 - Iords Voz");
    }
}

}  // namespace
