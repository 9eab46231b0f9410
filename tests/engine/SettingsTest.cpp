// Stored settings, atomic files and platform facts.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/storage/Platform.hpp"
#include "engine/storage/Settings.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::ScratchDir;
using testing_support::TestEngine;

// Checks that settings written by one engine are read by the next from the same data folder, that
// a damaged settings.json is reported but left alone until a value is set, and that an abandoned
// file write leaves the previous contents in place. The storage tests each own a ScratchDir, which
// must outlive the engines and writers using it. The last test needs neither folder nor engine: it
// feeds language codes to a bare Platform.
TEST(Settings, ValuesSurviveARestart) {
    ScratchDir dir;
    {
        // The inner scope destroys this engine before the second one starts, so the values read
        // later can only have come from the folder.
        TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
        t->settings().setFloat("StorageMusicVolume", 0.25f);
        t->settings().setString("StorageLanguage", "English");
        t->settings().setInt("Count", 3);
    }
    TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
    EXPECT_TRUE(t->settings().hasKey("StorageMusicVolume"));
    EXPECT_FLOAT_EQ(t->settings().getFloat("StorageMusicVolume"), 0.25f);
    EXPECT_EQ(t->settings().getString("StorageLanguage"), "English");
    EXPECT_EQ(t->settings().getInt("Count"), 3);
    // A key that was not set stays absent, which a default value alone would not show.
    EXPECT_FALSE(t->settings().hasKey("StorageEffectsVolume"));
    t->settings().deleteAll();
    EXPECT_FALSE(t->settings().hasKey("Count"));
}

TEST(Settings, CorruptFileReadsAsNoKeysIsReportedOnceAndIsNotWrittenOverUntilASet) {
    // The second text is valid JSON but an array, so being parseable is not enough: the file must
    // also have the shape of settings.
    for (const char* bad : {"{not json", "[1, 2, 3]", "\x01\x02garbage"}) {
        ScratchDir dir;
        {
            // The unnamed stream closes at the end of the statement, so the bytes are on disk
            // before the engine reads them.
            std::ofstream(dir.path() / "settings.json") << bad;
        }
        TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
        EXPECT_FALSE(t->settings().hasKey("StorageLanguage"));
        EXPECT_EQ(t->log().count("settings.json is not a settings file"), 1) << bad;
        std::string text;
        // Compared byte for byte after the failed read, so the user's damaged file can still be
        // recovered at this point.
        readFile(dir.path() / "settings.json", text);
        EXPECT_EQ(text, bad);
        t->settings().setString("StorageLanguage", "English");
        // Reading again after reload() checks that the new value reached the file and not just
        // memory.
        t->settings().reload();
        EXPECT_EQ(t->settings().getString("StorageLanguage"), "English");
    }
}

TEST(AtomicFile, AnInterruptedWriteLeavesTheOldFileWhole) {
    ScratchDir dir;
    auto target = dir.path() / "gameData.file";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, "old contents", error));
    const std::string fresh = "new contents, longer than the old";
    // Stop after each step in turn, as a crash would.
    for (int stopAfter = 0; stopAfter < 3; ++stopAfter) {
        {
            // The writer lives in its own scope, so it is abandoned and destroyed before the
            // target is read.
            AtomicFileWriter w(target);
            ASSERT_TRUE(w.open());
            // The text has 33 characters, so the first write takes 16 and the second the other 17.
            const std::size_t half = fresh.size() / 2;
            if (stopAfter >= 1) {
                ASSERT_TRUE(w.write(fresh.data(), half));
            }
            if (stopAfter >= 2) {
                // At this stop every byte is written and flushed, yet the target must still hold
                // the old text: only completing the write may replace it.
                ASSERT_TRUE(w.write(fresh.data() + half, fresh.size() - half));
                ASSERT_TRUE(w.flush());
            }
            w.abandon();
        }
        std::string text;
        ASSERT_TRUE(readFile(target, text));
        EXPECT_EQ(text, "old contents") << "stopped after step " << stopAfter;
    }
    // A full write must succeed after three abandoned ones, so nothing they leave behind may block
    // it.
    ASSERT_TRUE(writeFileAtomically(target, fresh, error));
    std::string text;
    ASSERT_TRUE(readFile(target, text));
    EXPECT_EQ(text, fresh);
}

TEST(PlatformFacts, SystemLanguageFromCodesAndNames) {
    Platform p;
    const std::pair<const char*, const char*> cases[] = {
        {"pt", "Portuguese"}, {"pt_BR.UTF-8", "Portuguese"}, {"en_US.UTF-8", "English"},
        {"fr", "French"},     {"French", "French"},          {"xx", "Unknown"},
    };
    for (auto [in, out] : cases) {
        // One Platform serves all cases, so each call must replace the earlier language. Region
        // and encoding do not matter: "pt_BR.UTF-8" gives the same name as "pt".
        p.setSystemLanguage(in);

        EXPECT_EQ(p.systemLanguage(), out) << in;
    }
}
