#pragma once
// The player's life points. Hits take them, a respawn restores them; the hub shows `Life`.
#include "engine/core/Component.hpp"

namespace game {

class PlayerHealthController : public engine::Component {
public:
    int maxLife = 10;
    int Life = 10;

    bool isPlayerDead() const { return Life <= 0; }
    void addLife(int num) { Life += num; }
    void retriveLife(int num) { Life -= num; }
    void addMaxLife() { maxLife += 1; }
    void restartLife() { Life = maxLife; }

    static void describe(engine::TypeBuilder<PlayerHealthController>& type);
};

}  // namespace game
