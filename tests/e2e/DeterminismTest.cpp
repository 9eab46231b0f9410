// A scripted run is the same on every run: the shipped Tutorial's stealth play, with its guards,
// shots, physics and a respawn, ends in the same state (every object's transform and every
// reflected field) each time the executable plays it with the same seed, and in the same state
// when the host plays it in this process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "app/Runner.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/StateHash.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

namespace {

const std::string kScript = std::string(GAME_FIXTURE_DIR) + "/../e2e/scripts/tutorial_stealth.script";

// The hash the executable prints at the end of the play, with its exit code; "" when none.
std::string playedHash(int& code) {
    testing_support::ScratchDir dir;
    std::string cmd = std::string(GAME_EXECUTABLE) + " --headless --scene Tutorial --lang pt --seed 7 --state-hash" +
                      " --script " + kScript + " --data-dir " + dir.path().string() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    std::string hash;
    std::array<char, 4096> line;
    const std::string mark = "state hash: ";
    while (std::fgets(line.data(), line.size(), p))
        if (std::string s = line.data(); s.rfind(mark, 0) == 0) hash = s.substr(mark.size(), 16);
    int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return hash;
}

TEST(Determinism, TheSameScriptAndSeedEndInTheSameStateOnEveryRun) {
    int first = -1, second = -1;
    std::string a = playedHash(first), b = playedHash(second);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 0);
    ASSERT_EQ(a.size(), 16u) << a;
    EXPECT_EQ(a, b);

    // The same play in this process ends in the same state, and one field of the player told
    // otherwise is another state.
    testing_support::ScratchDir dir;
    host::RunOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = dir.path();
    o.scene = "Tutorial";
    o.language = "pt";
    o.seed = 7;
    o.scriptFile = kScript;
    o.headless = true;
    o.echoLog = false;
    std::uint64_t here = 0, changed = 0;
    o.finished = [&](engine::Engine& e) {
        here = engine::stateHash(e);
        auto* player = e.find("Player")->getComponent<game::PlayerController>();
        player->Hiding = !player->Hiding;
        changed = engine::stateHash(e);
    };
    ASSERT_EQ(host::runGame(o), 0);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(here));
    EXPECT_EQ(hex, a);
    EXPECT_NE(changed, here);
}

}  // namespace
