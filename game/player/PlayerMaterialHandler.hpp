#pragma once
// The player's looks, through its material's named floats: fading out when it dies, the hidden
// look, the first materialization in the Tutorial, the teleport out at the end of the game and
// the plain look after a respawn. Every frame runs the death, hide, materialization and
// teleport steps in this order; a later step overwrites what an earlier one wrote.
// "_FadeAmount" runs from -0.1 (fully shown) to 1 (gone).
#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"

namespace game {

class PlayerController;
class PlayerHealthController;

class PlayerMaterialHandler : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    engine::Ref<PlayerHealthController> health;
    engine::Ref<engine::Material> mat;
    /// Rate of the death fade, "_FadeAmount" units per second (set per scene object).
    float fadeamount = 0.5f;
    /// The death fade's value; it starts from here, not from the current "_FadeAmount".
    float speed = 0.1f;
    float speedRespawn = 1;
    float teleportAmount = -0.1f;
    bool respawnWasCompleted = false;
    bool teleportWasInitiated = false;

    void start() override;
    void update() override;

    void setDeathEffects();
    void setHideEffects();
    void setRespawnEffect();
    void setTeleportEffect();
    /// The plain look (the respawn calls it).
    void setDefaultEffect();
    /// Waits `time` seconds, then the teleport fade begins.
    engine::Routine setTeleportMode(float time);

    static void describe(engine::TypeBuilder<PlayerMaterialHandler>& type);

private:
    bool dead() const;
    float fade() const;
    void set(engine::MaterialPropertyId property, float value);
};

}  // namespace game
