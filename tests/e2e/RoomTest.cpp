// A new game played through Vovodevoru's room as shipped: from the menu, by taps, through the
// prologue and every mission into the Tutorial, in Portuguese and then in English; with a mouse
// and with a finger.
#include <gtest/gtest.h>

#include "app/Runner.hpp"
#include "support/TestSupport.hpp"

namespace {

TEST(Room, ANewGameIsPlayedByTapsFromTheMenuThroughTheRoomIntoTheTutorialInBothLanguages) {
    for (auto platform : {engine::PlatformKind::Desktop, engine::PlatformKind::Phone}) {
        SCOPED_TRACE(platform == engine::PlatformKind::Phone ? "phone" : "desktop");
        testing_support::ScratchDir dir;
        host::RunOptions o;
        o.contentDir = GAME_CONTENT_DIR;
        o.dataDir = dir.path();
        o.scene = "Menu";
        o.scriptFile = std::string(GAME_FIXTURE_DIR) + "/../e2e/scripts/room.script";
        o.platform = platform;
        o.headless = true;
        o.echoLog = false;
        EXPECT_EQ(host::runGame(o), 0);
    }
}

}  // namespace
