// The game's words played as shipped: the prologue in both languages into the room, the
// Tutorial's hints and dialogues, an info text (tests/e2e/scripts/words.script).
#include <gtest/gtest.h>

#include "app/Runner.hpp"
#include "support/TestSupport.hpp"

namespace {

TEST(WordsPlayed, ThePrologueInBothLanguagesTheTutorialsHintsAndDialoguesAndAnInfoText) {
    testing_support::ScratchDir dir;
    host::RunOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = dir.path();
    o.scene = "Menu";
    o.language = "pt";
    o.scriptFile = std::string(GAME_FIXTURE_DIR) + "/../e2e/scripts/words.script";
    o.headless = true;
    o.echoLog = false;
    EXPECT_EQ(host::runGame(o), 0);
}

}  // namespace
