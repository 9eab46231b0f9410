// Automation scripts: parsing, and playing them against the engine (runs of the whole game
// through the host are in tests/app).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/script/Script.hpp"
#include "support/TestSupport.hpp"

using namespace engine;

namespace {

// Follows a script from text to play. A line is split into words, parseScript and loadScript turn
// lines into ScriptCommands or into an error that opens with the script's name, and ScriptRunner
// plays the commands against an engine. The playing tests share one loop: beforeFrame, one engine
// frame, afterFrame, until the status leaves Running. Each loop also has a frame cap, so a script
// that never finishes fails the test instead of hanging it. Log lines written between those calls
// stand in for what a game would log during the frame.
TEST(ScriptParse, WordsQuotesAndComments) {
    std::vector<std::string> w;
    // The raw string hands the quotes to the splitter as typed. Quoted words keep their spaces and
    // lose their quotes, and a # outside quotes drops the rest of the line, so four words remain.
    ASSERT_TRUE(splitScriptLine(R"(expect-scene "Matrix Fase 2 - Sala P3" within 2 # comment)", w));
    EXPECT_EQ(w, (std::vector<std::string>{"expect-scene", "Matrix Fase 2 - Sala P3", "within", "2"}));
    // Inside quotes a backslash keeps the next quote as text, and # is an ordinary character
    // there.
    ASSERT_TRUE(splitScriptLine(R"(call * Game say "a \"quoted\" # word")", w));
    EXPECT_EQ(w.back(), "a \"quoted\" # word");
    EXPECT_FALSE(splitScriptLine(R"(expect-log "unclosed)", w));
}

TEST(ScriptParse, MalformedLinesAreNamedByNumber) {
    // Comments and blank lines count towards the line number, so a bad third line is reported as 3
    // even when the first two hold no command. 1e999 is too big for a double, while 1e39 fits a
    // double but not a float, whose largest value is about 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {"wait 1\nfly 2\n", "s.txt:2: malformed: unknown command"},
        {"# only a comment\n\ntap 0.5\n", "s.txt:3: malformed: tap takes 2 arguments"},
        {"wait soon\n", "s.txt:1: malformed: wait takes a number"},
        {"key Banana\n", "s.txt:1: malformed: unknown key"},
        {"expect-scene \"Menu\" within\n", "s.txt:1: malformed: expect-scene takes 1"},
        {"expect * TestLogger timesLogged ~ 1\n", "s.txt:1: malformed: unknown comparison"},
        {"expect * TestLogger nothing == 1\n", "s.txt:1: malformed: TestLogger has no field"},
        {"call Logger TestLogger explode\n", "s.txt:1: malformed: TestLogger has no operation"},
        {"expect Player Transform speed == 1\n", "s.txt:1: malformed: Transform has no field"},
        {"expect-log \"open\n", "s.txt:1: malformed: a quote is not closed"},
        // Numbers out of range would end the wait at once or overflow the frame counter.
        {"frames 3000000000\n", "s.txt:1: malformed: frames takes a whole number from 0 to 5184000"},
        {"frames 5184001\n", "s.txt:1: malformed: frames takes a whole number"},
        {"wait 1e12\n", "s.txt:1: malformed: wait takes a number of seconds from 0 to 86400"},
        {"wait 1e999\n", "s.txt:1: malformed: wait takes a number"},
        {"wait nan\n", "s.txt:1: malformed: wait takes a number"},
        {"wait inf\n", "s.txt:1: malformed: wait takes a number"},
        {"wait -1\n", "s.txt:1: malformed: wait takes a number"},
        {"tap 1e300 0.5\n", "s.txt:1: malformed: expected two numbers X Y"},
        {"tap-px 10 nan\n", "s.txt:1: malformed: expected two numbers X Y"},
        {"expect-scene \"Alpha\" within 1e12\n", "s.txt:1: malformed: within takes a number of seconds"},
        {"expect-log \"alpha\" within -inf\n", "s.txt:1: malformed: within takes a number of seconds"},
        {"call Logger Rigidbody2D setGravityScale nan\n", "s.txt:1: malformed: bad argument \"nan\""},
        {"call Logger Rigidbody2D setGravityScale 1e39\n", "s.txt:1: malformed: bad argument \"1e39\""},
        {"expect Logger TestLogger repeatSeconds < nan\n", "s.txt:1: malformed: the value nan holds a number out of range"},
        {"expect Background Transform position == 1,-inf\n", "s.txt:1: malformed: the value 1,-inf holds a number"},
    };
    for (auto [text, want] : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(parseScript(text, "s.txt", cmds, error)) << text;
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test. That lets the table leave out the end of a message.
        EXPECT_EQ(error.rfind(want, 0), 0u) << error;
    }
}

TEST(ScriptRun, TheLogKeepsABoundedTailThatExpectLogStillReads) {
    testing_support::TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    Log& log = t->log();
    // Long lines fill the byte budget before the line budget.
    const std::string wide(10000, 'w');
    // 300 lines of over 10000 characters come to about 3 MB, enough to push the oldest out by
    // bytes. The newest has to survive.
    for (int i = 0; i < 300; ++i) log.info("wide " + std::to_string(i) + " " + wide);
    std::size_t bytes = 0;
    for (const Log::Line& l : log.lines()) bytes += l.text.size();
    EXPECT_LE(bytes, Log::kMaxBytes);
    EXPECT_TRUE(log.contains("wide 299 "));
    EXPECT_FALSE(log.contains("wide 0 "));
    // A single line of 1 MiB is cut to exactly kMaxLineBytes rather than refused or kept whole.
    log.info("huge " + std::string(1u << 20, 'h'));
    EXPECT_EQ(log.lines().back().text.size(), Log::kMaxLineBytes);
    // Short lines stop at the line budget.
    for (int i = 0; i < 30000; ++i) log.info("short " + std::to_string(i));
    EXPECT_EQ(log.lines().size(), Log::kMaxLines);
    EXPECT_EQ(log.lines().back().text, "short 29999");
    EXPECT_FALSE(log.contains("huge "));

    std::vector<ScriptCommand> cmds;
    std::string error;
    // Without "within" the line must already be in the log when the command is reached. With it
    // the command waits up to that many seconds, here for a line that the loop writes in frame 3.
    ASSERT_TRUE(parseScript("expect-log \"short 29999\"\nexpect-log \"after the flood\" within 1\n", "s.txt", cmds, error));
    ScriptRunner runner(*t, cmds, "s.txt");
    for (int frame = 0; frame < 10 && runner.status() == ScriptRunner::Status::Running; ++frame) {
        runner.beforeFrame();
        if (frame == 3) log.info("after the flood");
        t.frames(1);
        runner.afterFrame();
    }
    EXPECT_EQ(runner.status(), ScriptRunner::Status::Passed) << runner.message();

    ASSERT_TRUE(parseScript("expect-log \"short 0\"\n", "s.txt", cmds, error));
    ScriptRunner stale(*t, cmds, "s.txt");
    // No engine frame is needed: an expect-log without "within" fails on its first look.
    stale.beforeFrame();
    EXPECT_EQ(stale.status(), ScriptRunner::Status::Failed);  // that line has left the tail
}

TEST(ScriptRun, AWaitedLogLineIsFoundWhenEverItWasWritten) {
    // Each waits in turn: a line written before its command began, one written while it waits
    // after the log was cleared, one written in the frame its command began.
    testing_support::TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    Log& log = t->log();
    std::vector<ScriptCommand> cmds;
    std::string error;
    // All four commands match part of a line, so "first" is found in "the first line". They play
    // one after another, and each starts once the one before it has been met.
    ASSERT_TRUE(parseScript("expect-log \"first\" within 1\nexpect-log \"early\" within 1\n"
                            "expect-log \"after clearing\" within 1\nexpect-log \"third\" within 1\n",
                            "s.txt", cmds, error));
    ScriptRunner runner(*t, cmds, "s.txt");
    int frame = 0;
    for (; frame < 60 && runner.status() == ScriptRunner::Status::Running; ++frame) {
        runner.beforeFrame();
        if (frame == 2) log.info("the first line");
        if (frame == 2) log.info("an early line");  // before its command looks at all
        // The clear empties the log while the third command is waiting. A look that carried on
        // from a position remembered before the clear could pass over the lines written in frame
        // 8.
        if (frame == 5) log.clear();
        if (frame == 8) log.info("after clearing it");
        if (frame == 8) log.info("the third");
        t.frames(1);
        runner.afterFrame();
    }
    EXPECT_EQ(runner.status(), ScriptRunner::Status::Passed) << runner.message();
    // The loop raises frame before it tests the status, so 10 means the script passed during the
    // turn numbered 9, one turn after "the third" was written.
    EXPECT_EQ(frame, 10);  // the last was found as its command began

    // A line that came and went with a clear is not found by a later look.
    ASSERT_TRUE(parseScript("expect-log \"gone\" within 0.1\n", "s.txt", cmds, error));
    ScriptRunner gone(*t, cmds, "s.txt");
    for (frame = 0; frame < 20 && gone.status() == ScriptRunner::Status::Running; ++frame) {
        gone.beforeFrame();
        t.frames(1);
        // Both calls fall between beforeFrame and afterFrame, so the line has gone again before
        // the runner gets its next look.
        if (frame == 1) {
            log.info("gone soon");
            log.clear();
        }
        gone.afterFrame();
    }
    EXPECT_EQ(gone.message(), "s.txt:1: expect-log \"gone\" within 0.1: no log line contains it (waited 0.100000 s)");
}

TEST(ScriptInclude, IncludedLinesPlayInPlaceAndKeepTheirOwnFileAndLine) {
    testing_support::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "parts");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // loadScript reads it. A stream does not create folders, which is why "parts" is made first.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir.path() / name) << text; };
    write("main.script", "wait 1\ninclude parts/a.script\nframes 3\n");
    write("parts/a.script", "# a part\ntap 0.5 0.5\ninclude b.script\n");  // beside the including one
    write("parts/b.script", "expect-log \"there\" within 1\n");
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(loadScript(dir.path() / "main.script", cmds, error)) << error;
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[1].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(cmds[1].file, (dir.path() / "parts/a.script").string());
    EXPECT_EQ(cmds[1].line, 2);
    EXPECT_EQ(cmds[2].file, (dir.path() / "parts/b.script").string());
    EXPECT_EQ(cmds[3].kind, ScriptCommand::Kind::Frames);
    EXPECT_EQ(cmds[3].line, 3);

    // A failure in an included line names that file and line.
    testing_support::TestEngine t;
    ASSERT_TRUE(t->loadSceneNow("Alpha"));
    // The name given here is main.script, yet the failure must carry the file stored in the
    // command itself.
    ScriptRunner runner(*t, cmds, "main.script");
    // Nothing logs "there", so the script waits one second, then up to one more, and fails before
    // reaching its last command. The cap leaves room for both waits.
    for (int frame = 0; frame < 400 && runner.status() == ScriptRunner::Status::Running; ++frame) {
        runner.beforeFrame();
        t.frames(1);
        runner.afterFrame();
    }
    EXPECT_EQ(runner.message().rfind((dir.path() / "parts/b.script").string() + ":1: expect-log \"there\" within 1: no log line", 0), 0u)
        << runner.message();
}

TEST(ScriptInclude, MissingFilesCyclesAndBadIncludedLinesAreNamed) {
    testing_support::ScratchDir dir;
    auto write = [&](const char* name, const char* text) { std::ofstream(dir.path() / name) << text; };
    auto at = [&](const char* name) { return (dir.path() / name).string(); };
    write("missing.script", "wait 1\ninclude nowhere.script\n");
    write("self.script", "include self.script\n");
    write("a.script", "wait 1\ninclude b.script\n");
    write("b.script", "include a.script\n");
    write("bad.script", "include broken.script\n");
    write("broken.script", "wait 1\nfly 2\n");
    write("twice.script", "include broken.script extra\n");
    const std::pair<const char*, std::string> cases[] = {
        {"missing.script", at("missing.script") + ":2: malformed: cannot read the included script " + at("nowhere.script")},
        {"self.script", at("self.script") + ":1: malformed: include cycle: " + at("self.script") + " -> " + at("self.script")},
        {"a.script", at("b.script") + ":1: malformed: include cycle: " + at("a.script") + " -> " + at("b.script") + " -> " + at("a.script")},
        {"bad.script", at("broken.script") + ":2: malformed: unknown command \"fly\": fly 2 (included from " + at("bad.script") + ":1)"},
        {"twice.script", at("twice.script") + ":1: malformed: include takes 1 argument"},
        {"absent.script", at("absent.script") + ": cannot read the script"},
    };
    for (const auto& [file, want] : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(loadScript(dir.path() / file, cmds, error)) << file;
        EXPECT_EQ(error.rfind(want, 0), 0u) << error;
    }
    // Text that is no file has nothing to include from.
    std::vector<ScriptCommand> cmds;
    std::string error;
    // "typed" is just a label for messages, with no folder against which a.script could be looked
    // up.
    EXPECT_FALSE(parseScript("include a.script\n", "typed", cmds, error));
    EXPECT_EQ(error.rfind("typed:1: malformed: include needs a script read from a file", 0), 0u) << error;
}

}  // namespace
