// Stored settings, atomic files, the background writer, the data folder and platform facts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "engine/storage/BackgroundWriter.hpp"
#include "engine/storage/Platform.hpp"
#include "engine/storage/Settings.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::ScratchDir;
using testing_support::TestEngine;

// Checks what the engine keeps on disk and how it gets there: settings across restarts and damaged
// files, atomic replacement step by step, the queue of the background writer, the lock on the data
// folder, and language names. Most tests start a TestEngine on a scratch folder and then look at
// its log, its stored values or the files themselves. Where an engine sits in an inner scope, its
// end finishes the waiting writes, so what is read afterwards is what reached the disk. Holding
// the writer keeps a file waiting long enough to be examined, while flush and shutdown write it
// even so.
TEST(Settings, ValuesSurviveARestart) {
    ScratchDir dir;
    {
        // The inner scope ends this engine before the next one starts on the same folder, so the
        // values checked below can't come from memory that the two share.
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
    // This key was not set before the restart, so the stored file must not bring in keys of its
    // own.
    EXPECT_FALSE(t->settings().hasKey("StorageEffectsVolume"));
    t->settings().deleteAll();
    EXPECT_FALSE(t->settings().hasKey("Count"));
}

TEST(Settings, CorruptFileReadsAsNoKeysIsReportedOnceAndIsNotWrittenOverUntilASet) {
    // The second text is valid JSON, but its root is an array where an object of keys is needed,
    // so parsing without an error is not enough.
    for (const char* bad : {"{not json", "[1, 2, 3]", "\x01\x02garbage"}) {
        ScratchDir dir;
        {
            // The braces close the stream, and so write the text out, before the engine opens the
            // file.
            std::ofstream(dir.path() / "settings.json") << bad;
        }
        TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
        EXPECT_FALSE(t->settings().hasKey("StorageLanguage"));
        EXPECT_EQ(t->log().count("settings.json is not a settings file"), 1) << bad;
        std::string text;
        readFile(dir.path() / "settings.json", text);
        // Starting up and asking for a key leave the damaged file byte for byte as it was. The
        // first set is what replaces it.
        EXPECT_EQ(text, bad);
        t->settings().setString("StorageLanguage", "English");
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
            // Nothing in this loop calls commit, the step that puts the new file in place of the
            // target, so the target must read the same after each pass.
            AtomicFileWriter w(target);
            ASSERT_TRUE(w.open());
            // fresh has 33 characters, so the first write takes 16 and the second 17. Pass 0 stops
            // with an empty temporary file, pass 1 with half the text, and pass 2 with all of it
            // flushed but not committed.
            const std::size_t half = fresh.size() / 2;
            if (stopAfter >= 1) {
                ASSERT_TRUE(w.write(fresh.data(), half));
            }
            if (stopAfter >= 2) {
                ASSERT_TRUE(w.write(fresh.data() + half, fresh.size() - half));
                ASSERT_TRUE(w.flush());
            }
            w.abandon();
        }
        std::string text;
        ASSERT_TRUE(readFile(target, text));
        EXPECT_EQ(text, "old contents") << "stopped after step " << stopAfter;
    }
    // The three abandoned attempts must not stand in the way of a normal write to the same target.
    ASSERT_TRUE(writeFileAtomically(target, fresh, error));
    std::string text;
    ASSERT_TRUE(readFile(target, text));
    EXPECT_EQ(text, fresh);
}

TEST(Settings, NumbersOutOfRangeAreRefusedByNameAndTheOthersLoad) {
    ScratchDir dir;
    {
        // A float ends near 3.4028e38, so 1e39 and -3.5e38 are both outside it, the second by a
        // little. 10000000000 is past 2147483647, the top of a 32-bit int. Each bad key counts as
        // absent, while its neighbours in the same file still load.
        std::ofstream(dir.path() / "settings.json") << R"({"StorageMusicVolume": {"float": 1e39},
            "StorageEffectsVolume": {"float": -3.5e38}, "Count": {"int": 10000000000},
            "Kept": {"float": 0.5}, "StorageLanguage": {"string": "English"}})";
    }
    TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
    for (const char* key : {"StorageMusicVolume", "StorageEffectsVolume", "Count"}) {
        EXPECT_FALSE(t->settings().hasKey(key)) << key;
        EXPECT_TRUE(t->log().contains(std::string("\"") + key + "\" holds")) << key;
    }
    EXPECT_TRUE(t->log().contains((dir.path() / "settings.json").string()));
    EXPECT_FLOAT_EQ(t->settings().getFloat("Kept"), 0.5f);
    EXPECT_EQ(t->settings().getString("StorageLanguage"), "English");

    // Setting a number that is not finite keeps the stored one.
    t->settings().setFloat("Kept", std::nanf(""));
    t->settings().setFloat("Kept", INFINITY);
    // Reloading shows that the refused values did not reach the stored copy either.
    t->settings().reload();
    EXPECT_FLOAT_EQ(t->settings().getFloat("Kept"), 0.5f);
}

TEST(Settings, AFolderThatCannotBeUsedOrAFifoMeansNoKeysAndNoHang) {
    ScratchDir dir;
    // A symlink loop (any user), a folder without permissions (only refused to non-root users),
    // a FIFO where the file should be: each is reported with the path and the game goes on.
    auto loop = dir.path() / "loop";
    // A symlink may point to a name that does not exist yet, so the first link can be made before
    // the second closes the circle. Following either one then fails with the system's "too many
    // levels of symbolic links" error.
    std::filesystem::create_directory_symlink(dir.path() / "loop2", loop);
    std::filesystem::create_directory_symlink(loop, dir.path() / "loop2");
    auto locked = dir.path() / "locked";
    std::filesystem::create_directories(locked);
    ::chmod(locked.c_str(), 0);
    auto withFifo = dir.path() / "fifo";
    std::filesystem::create_directories(withFifo);
    // Opening a FIFO for reading normally blocks until some process opens it for writing. None
    // does here, so code that simply opened the file would hang the test.
    ASSERT_EQ(::mkfifo((withFifo / "settings.json").c_str(), 0644), 0);

    struct Case {
        std::filesystem::path folder;
        const char* reason;
        // Root ignores permission bits, so under root the locked folder could be read and the
        // expected error would not appear.
        bool rootBypasses;
    };
    const Case cases[] = {
        {loop, "symbolic links", false},
        {locked, "Permission denied", true},
        {withFifo, "not a regular file", false},
    };
    for (const Case& c : cases) {
        if (c.rootBypasses && ::geteuid() == 0) continue;
        TestEngine t(GAME_FIXTURE_DIR, "en", c.folder);
        EXPECT_FALSE(t->settings().hasKey("StorageLanguage"));
        EXPECT_TRUE(t->log().contains("cannot read " + (c.folder / "settings.json").string())) << c.folder;
        EXPECT_TRUE(t->log().contains(c.reason)) << c.folder;
        t->settings().setString("StorageLanguage", "English");  // the write fails, logged, no crash
        // Waiting here lets the write finish while the folder is still in its broken state. The
        // value set above must stay readable in memory whatever became of the file.
        t->fileWriter().flush();
        EXPECT_EQ(t->settings().getString("StorageLanguage"), "English");
    }
    ::chmod(locked.c_str(), 0755);
}

TEST(AtomicFile, TwoWritersOfOneFileEachWriteTheirOwnTemporaryFile) {
    ScratchDir dir;
    auto target = dir.path() / "gameData.file";
    const std::string first = "the first writer's contents, the longer of the two";
    const std::string second = "the second one's";
    AtomicFileWriter a(target), b(target);
    // With one shared temporary name, the second open or write would spoil the text that the first
    // writer is about to commit.
    EXPECT_NE(a.temporaryPath(), b.temporaryPath());
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    ASSERT_TRUE(a.write(first.data(), first.size()));
    ASSERT_TRUE(b.write(second.data(), second.size()));
    ASSERT_TRUE(a.commit());
    std::string text;
    ASSERT_TRUE(readFile(target, text));
    EXPECT_EQ(text, first);
    // The later commit wins as a whole. The second text is the shorter one, so any tail of the
    // first left behind it would show up in the comparison.
    ASSERT_TRUE(b.commit());
    ASSERT_TRUE(readFile(target, text));
    EXPECT_EQ(text, second);
}

TEST(BackgroundWriter, ANewerFileReplacesTheWaitingOneReadersSeeItAndShutdownWritesIt) {
    ScratchDir dir;
    auto target = dir.path() / "gameData.file";
    {
        TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
        BackgroundWriter& w = t->fileWriter();
        w.hold(true);  // a slow disk
        w.write(target, "first");
        w.write(target, "second");
        // pending gives the contents that wait for a target, here the newer text, although nothing
        // is on disk yet.
        EXPECT_EQ(w.pending(target).value_or(""), "second");
        EXPECT_FALSE(std::filesystem::exists(target));
        // Per target: both hand-overs counted, one waiting; another target knows nothing of them.
        EXPECT_EQ(w.state(target).handedOver, 2u);
        EXPECT_TRUE(w.state(target).pending);
        EXPECT_EQ(w.state(dir.path() / "other").handedOver, 0u);
        EXPECT_FALSE(w.state(dir.path() / "other").pending);
        EXPECT_EQ(w.handedOverAll(), 2u);  // of every target
        // flush writes the waiting file even though the writer is held.
        w.flush();
        EXPECT_FALSE(w.pending(target));
        EXPECT_FALSE(w.state(target).pending);
        EXPECT_EQ(w.state(target).handedOver, 2u);
        std::string text;
        ASSERT_TRUE(readFile(target, text));
        EXPECT_EQ(text, "second");
        // The two hand-overs split into one written and one replaced: "first" was dropped in the
        // queue and did not cost a write of its own.
        EXPECT_EQ(w.stats().written, 1u);
        EXPECT_EQ(w.stats().replaced, 1u);

        // A failed write keeps the old file and is logged on the main thread.
        auto blocked = dir.path() / "not-a-folder";
        std::ofstream(blocked) << "x";
        w.write(blocked / "file", "y");
        w.flush();
        EXPECT_TRUE(t->log().contains("could not write " + (blocked / "file").string()));
        EXPECT_EQ(w.stats().failed, 1u);
        // The count is now "first", "second" and "y". A hand-over counts even if its write fails
        // later.
        EXPECT_EQ(w.handedOverAll(), 3u);

        w.hold(true);
        w.write(target, "third");  // still waiting when the engine goes
    }
    std::string text;
    ASSERT_TRUE(readFile(target, text));
    EXPECT_EQ(text, "third");
}

TEST(BackgroundWriter, AskedWhetherAFileIsStillOnItsWayItSaysSoUnlessWritesTakeNoGameTime) {
    ScratchDir dir;
    TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
    BackgroundWriter& w = t->fileWriter();
    auto target = dir.path() / "gameData.file";
    EXPECT_FALSE(w.stillPending(target));  // nothing handed over
    w.hold(true);  // a slow disk
    w.write(target, "first");
    EXPECT_TRUE(w.stillPending(target));
    EXPECT_FALSE(w.stillPending(dir.path() / "other"));

    // A run without a wall clock: the write is done as far as the game can tell, at once, yet
    // it still reaches the disk, and a read gets its contents meanwhile.
    w.writesTakeNoGameTime(true);
    EXPECT_FALSE(w.stillPending(target));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(w.pending(target).value_or(""), "first");
    w.hold(false);
    w.flush();
    std::string text;
    ASSERT_TRUE(readFile(target, text));
    EXPECT_EQ(text, "first");
    EXPECT_EQ(w.state(target).handedOver, 1u);

    // A write that fails is no longer on its way either.
    w.writesTakeNoGameTime(false);
    auto blocked = dir.path() / "not-a-folder";
    std::ofstream(blocked) << "x";
    w.write(blocked / "file", "y");
    w.flush();
    EXPECT_FALSE(w.stillPending(blocked / "file"));
    EXPECT_TRUE(t->log().contains("could not write " + (blocked / "file").string()));
}

TEST(BackgroundWriter, TemporaryFilesOfAKilledWriteAreRemovedAtTheNextStart) {
    ScratchDir dir;
    // The child ends at once through _exit, which skips the exit handlers and stream flushing it
    // inherited from the test program. Waiting for it matters too, since an ended child that
    // nobody has waited for still holds its process id.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);  // a process that no longer runs, like a killed game
    // The process id sits between the file name and the counter. For a child with id 4321 the name
    // is gameData.file.4321-3.tmp, and this id is what tells a dead writer's file from a live
    // one's.
    const std::string dead = "gameData.file." + std::to_string(child) + "-3.tmp";
    const std::string alive = "settings.json." + std::to_string(::getpid()) + "-1.tmp";
    // notes.tmp ends in .tmp but carries no process id and counter, so the clean-up must leave it
    // alone.
    for (const std::string& name : {dead, alive, std::string("gameData.file"), std::string("notes.tmp")})
        std::ofstream(dir.path() / name) << "x";
    TestEngine t(GAME_FIXTURE_DIR, "en", dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / dead));
    EXPECT_TRUE(t->log().contains("removed " + (dir.path() / dead).string()));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / alive));  // this process may be writing it
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "gameData.file"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "notes.tmp"));
}

TEST(DataFolderLock, OneHolderAtATime) {
    ScratchDir dir;
    // This folder does not exist yet, so acquire has to create it before it can lock it.
    auto folder = dir.path() / "created";
    DataFolderLock first, second;
    std::string error;
    EXPECT_EQ(first.acquire(folder, error), DataFolderLock::Result::Locked) << error;
    // Both holders live in one process and the second must still be refused. A lock owned by the
    // process as a whole, like the classic fcntl record locks, would be granted twice.
    EXPECT_EQ(second.acquire(folder, error), DataFolderLock::Result::HeldElsewhere);
    EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
    // The folder is free as soon as release is called, while the first object still exists.
    first.release();
    EXPECT_EQ(second.acquire(folder, error), DataFolderLock::Result::Locked) << error;
}

TEST(PlatformFacts, SystemLanguageFromCodesAndNames) {
    Platform p;
    // A code may stand alone or be followed by a region and encoding, so "pt" and "pt_BR.UTF-8"
    // give the same name. A full name such as "French" is taken as it is, and a code that is not
    // known gives "Unknown".
    const std::pair<const char*, const char*> cases[] = {
        {"pt", "Portuguese"}, {"pt_BR.UTF-8", "Portuguese"}, {"en_US.UTF-8", "English"},
        {"fr", "French"},     {"French", "French"},          {"xx", "Unknown"},
    };
    for (auto [in, out] : cases) {
        // One Platform serves all the cases, so each call has to replace the language set before
        // it.
        p.setSystemLanguage(in);

        EXPECT_EQ(p.systemLanguage(), out) << in;
    }
}
