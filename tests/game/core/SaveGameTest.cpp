// The save record against the test vectors of a real peer writer, and the hub's save and load.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "engine/core/EnumNames.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "engine/storage/Platform.hpp"
#include "game/core/Game.hpp"
#include "game/core/GameData.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/core/ScenarioData.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using testing_support::TestEngine;

namespace {

// A missing fixture fails the test but does not stop it; the caller goes on with whatever bytes it
// got, and its own ASSERT on the parsed record ends it.
std::string vector(const char* name) {
    std::string bytes;
    EXPECT_TRUE(engine::readFile(testing_support::fixture(std::string("save/") + name), bytes));
    return bytes;
}

// ScenarioData sits on the same object as the hub because the tests reach it through the hub's
// scenarioData pointer, and the scenario flags of a save live there.
nlohmann::json hubScene() {
    return {{"objects", {{{"name", "Game"}, {"components", {{{"type", "Game"}}, {{"type", "ScenarioData"}}}}}}}};
}

TEST(GameData, ReadsThePeerVectors) {
    std::string error;
    auto fresh = GameData::fromStream(vector("new-game.file"), error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_EQ(fresh->EnumGameScenes, "Menu");
    EXPECT_EQ(fresh->hackLVL, "Level_0");
    EXPECT_EQ(fresh->securityLVL, "Level_0");  // given by reference in the stream
    EXPECT_FLOAT_EQ(fresh->respawnPosition.x, -2.72f);
    EXPECT_FLOAT_EQ(fresh->respawnPosition.y, -0.55f);
    // The fallback "?" tells an empty confiner from a null one: only a string that is present and
    // empty gives "" here.
    EXPECT_EQ(fresh->Confiner.value_or("?"), "");

    auto p3 = GameData::fromStream(vector("sala-p3.file"), error);
    ASSERT_TRUE(p3) << error;
    EXPECT_EQ(p3->EnumGameScenes, "SalaP3");
    EXPECT_FLOAT_EQ(p3->respawnPosition.x, 118.25f);
    EXPECT_FLOAT_EQ(p3->respawnPosition.y, -3.5f);
    EXPECT_EQ(*p3->Confiner, "Confiner 1");
    EXPECT_EQ(p3->hackLVL, "Level_2");
    EXPECT_EQ(p3->securityLVL, "Level_1");
    EXPECT_TRUE(p3->InitialdialogueWasExecuted);
    EXPECT_TRUE(p3->minigame1WasCompleted);
    EXPECT_FALSE(p3->minigame2WasCompleted);
    EXPECT_TRUE(p3->scenarioTutorialDoor);
    EXPECT_TRUE(p3->scenarioP3_Lab);
    EXPECT_FALSE(p3->scenarioElevator1);
}

// Reading a peer stream and writing it again has to give the same bytes, so a change in record
// order, ids or string references fails here even if our own reader would accept it.
TEST(GameData, WritesThePeerLayoutByteForByteApartFromTheLibraryName) {
    std::string error;
    auto fresh = GameData::fromStream(vector("new-game.file"), error);
    ASSERT_TRUE(fresh);
    std::string ours = fresh->toStream();
    std::string theirs = vector("new-game.file");
    // Swap the library names and the rest must be identical.
    const std::string peerLib = "peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    std::string ourLib = GameData::kLibraryName;
    std::size_t at = theirs.find(peerLib);
    ASSERT_NE(at, std::string::npos);
    // The name is preceded by its length, so the cut starts one byte early and takes 60 bytes: the
    // length byte plus the 59 characters. The new length is put in as a single char, which holds
    // only while our library name is at most 127 bytes; a longer one needs a second length byte.
    theirs.replace(at - 1, peerLib.size() + 1, char(ourLib.size()) + ourLib);
    EXPECT_EQ(ours, theirs);
}

TEST(GameData, RefusesOtherClassesMembersAndKinds) {
    std::string good = vector("new-game.file");
    struct Case {
        std::string from, to;
        const char* error;
    };
    // Class and member names are matched with their length byte in front, and the replacements
    // keep that length, so only the name is wrong and not the framing. "\x07" stands apart from
    // "clicked" because c is a hex digit and would be taken into the escape. The member number
    // counts from one: clicked comes after respawnPosition, EnumGameScenes and
    // foreverRunSystemActivated, so it is member 4.
    const Case cases[] = {
        {"\x08GameData", "\x08GameDat4", "not a GameData"},
        {"\x07" "clicked", "\x07" "clacked", "member 4"},
        {"\x06\x04\x00\x00\x00\x04Menu", std::string("\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10), "null"},
    };
    for (const Case& c : cases) {
        // Each case patches a fresh copy, so one edit cannot hide the error of the next.
        std::string bad = good;
        std::size_t at = bad.find(c.from);
        // Without this check a pattern that is no longer in the fixture would reach replace() as
        // npos and throw.
        ASSERT_NE(at, std::string::npos) << c.error;
        bad.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(GameData::fromStream(bad, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(SaveGame, NewGameRecordAndRoundTripThroughTheHub) {
    TestEngine t;
    t.loadJson("Menu", hubScene());
    Game* g = Game::find(*t);
    ASSERT_NE(g, nullptr);
    // The hub is moved away from its defaults first, so the default values in the saved record
    // show that resetGameClass did its work.
    g->hackLVL = HackLevel::Level_2;
    g->scenarioData->P3_Lab = true;
    g->resetGameClass();
    g->Savegame();
    EXPECT_TRUE(t->log().contains("Savou o jogo"));

    std::string bytes, error;
    // Savegame only hands the record to the background writer; before the flush the file may not
    // be on disk yet.
    t->fileWriter().flush();
    ASSERT_TRUE(engine::readFile(SaveSystem::savePath(*t), bytes));
    auto d = GameData::fromStream(bytes, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->EnumGameScenes, "Menu");
    EXPECT_EQ(d->hackLVL, "Level_0");
    EXPECT_EQ(d->securityLVL, "Level_0");
    EXPECT_FLOAT_EQ(d->respawnPosition.x, -2.72f);
    EXPECT_FLOAT_EQ(d->respawnPosition.y, -0.55f);
    EXPECT_FALSE(d->clicked || d->scenarioP3_Lab || d->foreverRunSystemActivated || d->minigame1WasCompleted);

    // A save of a later state, then a load into a reset hub, restores everything.
    g->gameScenes = Game::GameScenes::SalaP3;
    // The values differ from those of a new game, so after the reset they can come back only from
    // the save.
    g->RespawnPosition = {118.25f, -3.5f};
    g->ConfinerInUse = "Confiner 1";
    g->securityLVL = SecurityLevel::Level_1;
    g->scenarioData->DoorToPhase03 = true;
    g->clicked = true;
    g->Savegame();
    g->resetGameClass();
    // Cleared by hand, so the confiner checked below has to come from the load whatever the reset
    // does with it.
    g->ConfinerInUse.clear();
    g->loadGame();
    EXPECT_TRUE(t->log().contains("Arquivo não é nulo, então carregar a classe Game"));
    EXPECT_EQ(g->gameScenes, Game::GameScenes::SalaP3);
    EXPECT_EQ(g->ConfinerInUse, "Confiner 1");
    EXPECT_EQ(g->securityLVL, SecurityLevel::Level_1);
    EXPECT_TRUE(g->scenarioData->DoorToPhase03);
    t->fileWriter().flush();
    ASSERT_TRUE(engine::readFile(SaveSystem::savePath(*t), bytes));
    // clicked was true in the hub when it was saved, yet the record on disk holds false.
    EXPECT_FALSE(GameData::fromStream(bytes, error)->clicked);  // never saved as true
}

// Before each load the area is set to Tutorial, so finding Menu afterwards proves a reset and not
// just an untouched hub.
TEST(SaveGame, MissingTruncatedGarbageOrUnknownAreaResetsAndLeavesTheFile) {
    TestEngine t;
    t.loadJson("Menu", hubScene());
    Game* g = Game::find(*t);
    g->gameScenes = Game::GameScenes::Tutorial;
    g->loadGame();
    // The message has no space between "in" and the path, and the text is matched as it is.
    EXPECT_TRUE(t->log().contains("Save file not found in" + SaveSystem::savePath(*t).string()));
    EXPECT_TRUE(t->log().contains("Arquivo é nulo, então resetar a classe game"));
    EXPECT_EQ(g->gameScenes, Game::GameScenes::Menu);

    std::string good = vector("sala-p3.file");
    std::string unknownArea = good;
    // Seven bytes are exchanged for seven, the length byte and six letters, so the stream stays
    // well formed and only the area name is unknown to the hub.
    unknownArea.replace(unknownArea.find("\x06SalaP3"), 7, "\x06SalaP9");
    // Three different depths of failure: a stream that ends halfway, bytes that are no stream at
    // all, and a valid record whose content cannot be applied.
    for (const std::string& bad : {good.substr(0, good.size() / 2), std::string("garbage\n"), unknownArea}) {
        {
            std::ofstream(SaveSystem::savePath(*t), std::ios::binary) << bad;
        }
        g->gameScenes = Game::GameScenes::Tutorial;
        t->log().clear();
        g->loadGame();
        EXPECT_EQ(g->gameScenes, Game::GameScenes::Menu);
        EXPECT_TRUE(t->log().contains("it is left as it is"));
        std::string still;
        engine::readFile(SaveSystem::savePath(*t), still);
        // The refused file must keep its bytes: a load that resets the hub must not also write the
        // reset state over the player's file.
        EXPECT_EQ(still, bad);
    }
}

TEST(SaveGame, ASaveCutOffAtAnyStepLeavesThePreviousSaveWhole) {
    TestEngine t;
    t.loadJson("Menu", hubScene());
    Game* g = Game::find(*t);
    g->gameScenes = Game::GameScenes::Tutorial;
    g->Savegame();
    g->gameScenes = Game::GameScenes::FaseFinal;
    // The record is built straight from the hub without Savegame, so the test can feed its bytes
    // to the writer in pieces.
    const std::string next = GameData(*g).toStream();
    // Step 0 stops after opening, step 1 after the first third, step 2 with everything written and
    // flushed. Even then the new content must not count, because the writer was abandoned instead
    // of being brought to its end.
    for (int stopAfter = 0; stopAfter < 3; ++stopAfter) {
        {
            engine::AtomicFileWriter w(SaveSystem::savePath(*t));
            ASSERT_TRUE(w.open());
            if (stopAfter >= 1) {
                ASSERT_TRUE(w.write(next.data(), next.size() / 3));
            }
            if (stopAfter >= 2) {
                // Writes the rest after the first third. Integer division rounds down, so the
                // remainder is taken by subtraction: 1000 bytes would go as 333 and 667.
                ASSERT_TRUE(w.write(next.data() + next.size() / 3, next.size() - next.size() / 3));
                ASSERT_TRUE(w.flush());
            }
            w.abandon();  // the game dies here
        }
        auto d = SaveSystem::loadGame(*t);
        ASSERT_TRUE(d) << "stopped after step " << stopAfter;
        // The interrupted record says FaseFinal, so Tutorial here means the older save is the one
        // found.
        EXPECT_EQ(d->EnumGameScenes, "Tutorial");
    }
    // The abandoned attempts must not get in the way of a later ordinary save.
    g->Savegame();
    EXPECT_EQ(SaveSystem::loadGame(*t)->EnumGameScenes, "FaseFinal");
}

TEST(SaveGame, TheFrameHandsTheRecordOverAndLoadingSeesItBeforeItIsOnDisk) {
    // Declared outside the block so that the directory outlives the engine and can be read after
    // the engine is gone.
    testing_support::ScratchDir dir;
    {
        TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
        t.loadJson("Menu", hubScene());
        Game* g = Game::find(*t);
        t->fileWriter().hold(true);  // the disk is slow: nothing reaches it yet
        g->gameScenes = Game::GameScenes::SalaP3;
        g->Savegame();
        // With the writer held the record exists only in memory, so the load below can get it only
        // from the waiting write.
        EXPECT_FALSE(std::filesystem::exists(SaveSystem::savePath(*t)));
        auto seen = SaveSystem::loadGame(*t);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->EnumGameScenes, "SalaP3");

        g->gameScenes = Game::GameScenes::FaseFinal;
        g->Savegame();  // replaces the one still waiting
        EXPECT_EQ(SaveSystem::loadGame(*t)->EnumGameScenes, "FaseFinal");
        t->fileWriter().flush();
        // Two saves were made while the writer was held, but only the later one is written. The
        // earlier one counts as replaced, so the writer keeps one waiting record for the file and
        // not a queue of them.
        EXPECT_EQ(t->fileWriter().stats().written, 1u);
        EXPECT_EQ(t->fileWriter().stats().replaced, 1u);

        // Held again with a record waiting: leaving the block destroys the engine, and closing has
        // to write the record out even so.
        t->fileWriter().hold(true);
        g->gameScenes = Game::GameScenes::Tutorial;
        g->Savegame();  // still waiting when the game closes
    }
    std::string bytes, error;
    // Reads the file directly, with no engine left that could answer from memory.
    ASSERT_TRUE(engine::readFile(dir.path() / SaveSystem::kFileName, bytes));
    auto d = GameData::fromStream(bytes, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->EnumGameScenes, "Tutorial");
}

TEST(SaveGame, ARespawnPointThatIsNotFiniteIsRefusedOnLoadAndOnSave) {
    TestEngine t;
    t.loadJson("Menu", hubScene());
    Game* g = Game::find(*t);
    const std::string good = vector("sala-p3.file");
    // The two singles of the respawn point are the last eight bytes before the message end.
    const std::size_t at = good.size() - 9;
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        std::string patched = good;
        // Only x is overwritten; one bad coordinate is enough for the record to be refused.
        std::memcpy(patched.data() + at, &bad, 4);
        {
            std::ofstream(SaveSystem::savePath(*t), std::ios::binary) << patched;
        }
        t->log().clear();
        g->gameScenes = Game::GameScenes::Tutorial;
        g->loadGame();
        EXPECT_EQ(g->gameScenes, Game::GameScenes::Menu) << bad;
        EXPECT_TRUE(t->log().contains("respawnPosition holds")) << bad;
        EXPECT_TRUE(t->log().contains("not a finite position")) << bad;
        std::string still;
        engine::readFile(SaveSystem::savePath(*t), still);
        // Compared as bytes, since a NaN read back as a float would not even equal itself.
        EXPECT_EQ(still, patched);
    }
    // A hub that came to hold such a point does not write it over a good save.
    g->gameScenes = Game::GameScenes::SalaP3;
    // A good save goes in first, so that there is something the refused one could damage.
    g->Savegame();
    g->RespawnPosition = {std::nanf(""), 1};
    t->log().clear();
    g->Savegame();
    EXPECT_TRUE(t->log().contains("the game is not saved"));
    g->RespawnPosition = {0, 0};
    g->loadGame();
    // A failed load would have put the area back to Menu, so SalaP3 shows that the earlier record
    // is still there and readable.
    EXPECT_EQ(g->gameScenes, Game::GameScenes::SalaP3);
    EXPECT_TRUE(std::isfinite(g->RespawnPosition.x));
}

TEST(SaveGame, ASaveThatCannotBeOpenedSaysStreamIsNullThenThePathAndWhy) {
    TestEngine t;
    t.loadJson("Menu", hubScene());
    Game* g = Game::find(*t);
    const auto path = SaveSystem::savePath(*t);
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
        // Marks a case that depends on file permissions, which do not hold root back.
        bool rootBypasses = false;
    };
    const Case cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(path); }, "folder"},
        {"a FIFO", [&] { ::mkfifo(path.c_str(), 0644); }, "not a regular file"},
        {"100 MB",
         [&] {
             std::ofstream(path) << "x";
             // Growing the file by resizing avoids writing the data out. 100 << 20 is 104857600,
             // the number the message has to contain.
             std::filesystem::resize_file(path, 100u << 20);
         },
         "104857600 bytes"},
        {"unreadable",
         [&] {
             std::ofstream(path) << vector("sala-p3.file");
             ::chmod(path.c_str(), 0);
         },
         "Permission denied", true},
    };
    for (const Case& c : cases) {
        if (c.rootBypasses && ::geteuid() == 0) continue;  // root reads it anyway
        std::error_code ec;
        // remove_all because one of the cases leaves a folder. The error code overload keeps a
        // failed removal from throwing.
        std::filesystem::remove_all(path, ec);
        c.make();
        t->log().clear();
        g->gameScenes = Game::GameScenes::Tutorial;
        g->loadGame();
        EXPECT_EQ(g->gameScenes, Game::GameScenes::Menu) << c.what;
        const auto& lines = t->log().lines();
        auto it = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.text == "Stream é null"; });
        ASSERT_NE(it, lines.end()) << c.what;
        // The next check reads the line after the one found, so that line has to exist first.
        ASSERT_NE(it + 1, lines.end()) << c.what;
        EXPECT_NE(it[1].text.find(path.string()), std::string::npos) << it[1].text;
        EXPECT_NE(it[1].text.find(c.reason), std::string::npos) << it[1].text;
        // The path must still exist afterwards, whatever kind of thing it is.
        EXPECT_TRUE(std::filesystem::exists(path)) << c.what;  // left as it is
    }
}

// The first hub outlives the scene it came with, and the second scene brings its own. A frame runs
// before the checks, and then the survivor must be the same object with its progress intact.
TEST(Hub, ASecondHubRemovesItselfAndTheFirstKeepsItsProgress) {
    TestEngine t;
    t.loadJson("Menu", hubScene());
    Game* first = Game::find(*t);
    first->hackLVL = HackLevel::Level_1;
    t.loadJson("Other", hubScene());
    t.frames(1);
    EXPECT_EQ(Game::find(*t), first);
    EXPECT_EQ(first->hackLVL, HackLevel::Level_1);
    int hubs = 0;
    // Counts the root objects by name, because Game::find returns one hub and would not reveal a
    // duplicate.
    for (std::size_t i = 0; i < t->rootCount(); ++i)
        if (t->root(i).name() == "Game") ++hubs;
    EXPECT_EQ(hubs, 1);
}

TEST(Hub, PauseAndResumeAndTheClickedWindow) {
    TestEngine t;
    t.loadJson("Menu", hubScene());
    Game* g = Game::find(*t);
    g->PauseGame();
    // Pausing twice and resuming once must bring the scale back to 1: pauses do not nest, and the
    // second must not take 0 as the scale to return to.
    g->PauseGame();
    EXPECT_EQ(t->time().timeScale(), 0);
    g->ResumeGame();
    EXPECT_EQ(t->time().timeScale(), 1);
    // An unusual scale makes a stray resume visible, as it would set the scale back to 1.
    t->time().setTimeScale(0.5f);
    g->ResumeGame();  // not paused: nothing changes
    EXPECT_EQ(t->time().timeScale(), 0.5f);
    t->time().setTimeScale(1);

    // Two presses 0.3 s apart: clear at 0.5 s and still clear when the second routine ends.
    auto press = [&] {
        t->input().queue({engine::InputEvent::Kind::PointerDown, {10, 10}});
        t.frames(1);
        // The release is only queued; it is handled in the first frame of whatever the caller runs
        // next.
        t->input().queue({engine::InputEvent::Kind::PointerUp, {10, 10}});
    };
    press();
    EXPECT_TRUE(g->clicked);
    // press() has already run one frame of 1/60 s, so taking it off puts the second press 0.3 s
    // after the first.
    t.seconds(0.3 - 1.0 / 60);
    press();
    // About 0.52 s after the first press, so its window of 0.5 s is over, while the second press
    // is only about 0.2 s old and does not extend it.
    t.seconds(0.2);
    EXPECT_FALSE(g->clicked);
    // About 0.87 s in, past the 0.8 s at which the window of the second press ends.
    t.seconds(0.35);
    EXPECT_FALSE(g->clicked);
}

TEST(Hub, StoredSettingsAndFirstRunLanguage) {
    struct Case {
        const char* system;
        Game::GameLanguage start, expect;
    };
    // For pt and en the start is the opposite language, so the check must change it. A system
    // language that is neither leaves the start as it was, tried from both sides.
    const Case cases[] = {
        {"pt", Game::GameLanguage::English, Game::GameLanguage::BrazilianPortuguese},
        {"en", Game::GameLanguage::BrazilianPortuguese, Game::GameLanguage::English},
        {"fr", Game::GameLanguage::English, Game::GameLanguage::English},
        {"fr", Game::GameLanguage::BrazilianPortuguese, Game::GameLanguage::BrazilianPortuguese},
    };
    for (const Case& c : cases) {
        TestEngine t(GAME_FIXTURE_DIR, c.system);
        t.loadJson("Menu", hubScene());
        Game* g = Game::find(*t);
        g->gameLanguage = c.start;
        g->verifyLanguageFirstTime();
        g->saveLanguage();
        EXPECT_EQ(g->gameLanguage, c.expect) << c.system;
        EXPECT_TRUE(t->log().contains("Passou pela verificação da Lingua na primeira vez"));
        // The setting is stored as the name of the enum value, so renaming a value would orphan
        // settings already stored.
        EXPECT_EQ(t->settings().getString("StorageLanguage"), engine::enumName(c.expect));
    }

    testing_support::ScratchDir dir;
    {
        // The block ends this engine before the next one starts on the same directory, so the
        // second can know the values only from what was stored.
        TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
        t.loadJson("Menu", hubScene());
        Game* g = Game::find(*t);
        g->MusicVolume = 0.3f;
        g->EffectsVolume = 0.6f;
        g->saveSoundsInformation();
        g->gameLanguage = Game::GameLanguage::English;
        g->saveLanguage();
    }
    // The system language is now pt, so English after loadLanguage can only come from the stored
    // setting.
    TestEngine t(GAME_FIXTURE_DIR, "pt", dir.path());
    t.loadJson("Menu", hubScene());
    Game* g = Game::find(*t);
    EXPECT_FLOAT_EQ(g->MusicVolume, 0.3f);  // read at creation
    EXPECT_FLOAT_EQ(g->EffectsVolume, 0.6f);
    g->loadLanguage();
    EXPECT_EQ(g->gameLanguage, Game::GameLanguage::English);
    g->resetSoundInformation();
    // After the sound reset the language check answers false, although English was loaded from the
    // store just before.
    EXPECT_FALSE(g->verifyLanguageArchive());
}

}  // namespace
