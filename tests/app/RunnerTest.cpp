// The host runs a game headless with an automation script: its exit codes, and the script's
// expectations as a run sees them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/Runner.hpp"
#include "support/TestSupport.hpp"

using testing_support::ScratchDir;

namespace {

// Plays the script in a fresh data folder, so no save passes from one call to the next, and
// returns the host's exit code. The temporary stream closes at the end of its statement, so the
// script is fully written before the run reads it.
int play(const std::string& script, std::string scene = "Alpha") {
    ScratchDir dir;
    auto file = dir.path() / "s.txt";
    std::ofstream(file) << script;
    host::RunOptions o;
    o.contentDir = GAME_FIXTURE_DIR;
    o.dataDir = dir.path();
    o.scene = std::move(scene);
    o.scriptFile = file.string();
    o.headless = true;
    o.echoLog = false;
    return host::runGame(o);
}

TEST(ScriptRun, ExitCodes) {
    EXPECT_EQ(play("wait 0.5\nquit\n"), 0);
    EXPECT_EQ(play("wait 0.1\n"), 0);  // the end of the script ends the run
    EXPECT_EQ(play("expect-scene \"Beta\"\n"), 1);
    EXPECT_EQ(play("bogus\n"), 2);
    // 3000000000 is above 2147483647, the largest 32-bit signed int; such a count is refused with
    // the code of a malformed line, not clamped or wrapped.
    EXPECT_EQ(play("wait 0.1\nframes 3000000000\n"), 2);
    EXPECT_EQ(play("wait 1\n", "No Such Scene"), 3);
}

TEST(ScriptRun, ExpectationsOnLogFieldsActiveAndScenes) {
    EXPECT_EQ(play("expect-log \"alpha started\" within 0.1\n"
                   "expect Logger TestLogger timesLogged == 1\n"
                   "expect * TestLogger message == \"keeper started\"\n"
                   "expect Logger TestLogger timesLogged >= 3 within 1.1\n"
                   "expect Background Transform-free-check timesLogged == 1\n"),
              2);  // unknown component type is caught before the run
    // The same opening lines pass without the unknown type. The position check also shows that
    // fields of an inactive object can be read.
    EXPECT_EQ(play("expect-log \"alpha started\" within 0.1\n"
                   "expect Logger TestLogger timesLogged == 1\n"
                   "expect * TestLogger message == \"keeper started\"\n"
                   "expect Logger TestLogger timesLogged >= 3 within 1.1\n"
                   "expect Logger TestLogger repeatSeconds == 0.5\n"
                   "expect-active Background/FXRedAlert false\n"
                   "expect Background/FXRedAlert Transform position == 1.5,2\n"
                   "expect Background Transform x > 0.9\n"
                   "call Logger TestLogger logNow\n"
                   "expect-log \"alpha started\"\n"
                   "wait 0.2\n"
                   "expect-scene \"Alpha\"\n"),
              0);
    // The logger starts at 1 and repeats every 0.5 s, so about 2 is reached in time, far from 6.
    EXPECT_EQ(play("expect Logger TestLogger timesLogged > 5 within 0.5\n"), 1);
    // A missing object is a failed expectation (1), unlike the unknown component type above (2).
    EXPECT_EQ(play("expect-active Nowhere true\n"), 1);
}

}  // namespace
