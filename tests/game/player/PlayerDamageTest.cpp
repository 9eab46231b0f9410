// The player's hits: the protection after one, the death at no life left, and the respawn.
#include "engine/physics/Physics.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/player/TapLevel.hpp"

namespace {

// Follows the player's life from 10 through a hit of 4, a second hit ignored during the one second
// of protection, and a last hit of 6 that brings it to exactly 0.
TEST(PlayerDamage, AHitProtectsForItsRecoveryTimeAndTheLastOneKillsThenThePlayerComesBackAtTheRespawnPoint) {
    tap_level::TapLevel level;
    game::PlayerController& p = level.player();
    auto& health = *p.getComponent<game::PlayerHealthController>();
    health.maxLife = health.Life = 10;
    p.recoveryTime = 1;
    p.playerHasDamaged(true, 4);
    EXPECT_EQ(health.Life, 6);
    p.playerHasDamaged(true, 4);
    EXPECT_EQ(health.Life, 6) << "protected";
    level.t.seconds(1.1);
    // Moved away from the respawn point, so that the final position check proves a real return.
    p.transform().setPosition(engine::Vec3{3, level.playerAt().y, 0});
    p.playerHasDamaged(false, 6);
    EXPECT_EQ(health.Life, 0);
    EXPECT_TRUE(p.gameObject().compareTag("Dead Player"));
    EXPECT_EQ(p.gameObject().layer(), game::PlayerController::kDeadLayer);
    // The checks at 4.9 and 5.1 seconds bracket the return, which restores life, tag, layer and
    // position together.
    level.t.seconds(4.9);
    EXPECT_EQ(health.Life, 0);
    level.t.seconds(0.2);
    EXPECT_EQ(health.Life, 10);
    EXPECT_TRUE(p.gameObject().compareTag("Player"));
    EXPECT_EQ(p.gameObject().layer(), game::PlayerController::kPlayerLayer);
    EXPECT_EQ(level.playerAt(), level.hub().RespawnPosition);
}

}  // namespace
