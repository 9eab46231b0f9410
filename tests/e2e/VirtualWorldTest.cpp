// The virtual world's levels as shipped, played by their scripts with taps only.
#include <gtest/gtest.h>

#include "app/Runner.hpp"
#include "support/TestSupport.hpp"

namespace {

// Each play gets a data folder of its own that lasts until runGame has returned, so neither
// language's run meets the other's save. The language has to be the one the script was written
// for.
int play(const std::string& script, const std::string& language) {
    testing_support::ScratchDir dir;
    host::RunOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = dir.path();
    o.scene = "Tutorial";
    o.language = language;
    o.scriptFile = std::string(GAME_FIXTURE_DIR) + "/../e2e/scripts/" + script;
    o.headless = true;
    o.echoLog = false;
    return host::runGame(o);
}

TEST(VirtualWorld, FromTheTutorialThroughEveryGateToTheFinaleInPortuguese) { EXPECT_EQ(play("virtual_world_pt.script", "pt"), 0); }

TEST(VirtualWorld, InEnglishByWayOfTheTerminalPuzzleAndTheSecretRoom) {
    EXPECT_EQ(play("virtual_world_en.script", "en"), 0);
}

}  // namespace
