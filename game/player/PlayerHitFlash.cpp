/*
 * Tints the player's sprite on and off for as long as BeingHit holds and the player lives.
 * update() runs a clock from the start of each hit and picks the lit or plain half; show() alone
 * touches the sprite.
 */
#include "game/player/PlayerHitFlash.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerHitFlash)

void PlayerHitFlash::describe(engine::TypeBuilder<PlayerHitFlash>& type) {
    type.field("flashColor", &PlayerHitFlash::flashColor)
        .field("blinkTime", &PlayerHitFlash::blinkTime)
        .readable("isFlashing", &PlayerHitFlash::isFlashing);
}

void PlayerHitFlash::start() {
    player_ = getComponent<PlayerController>();
    sprite_ = getComponent<engine::SpriteRenderer>();
    // Taken once, here: every unlit half and the end of the blink go back to this colour.
    if (sprite_) restColor_ = sprite_->color;
}

void PlayerHitFlash::show(bool lit) {
    // Writes only on a change, so the sprite's colour is left alone between blinks.
    if (lit == lit_) return;
    lit_ = lit;
    if (engine::SpriteRenderer* s = sprite_.get()) s->color = lit ? flashColor : restColor_;
}

void PlayerHitFlash::update() {
    PlayerController* p = player_.get();
    bool dead = p && p->health && p->health->isPlayerDead();
    bool hit = p && p->BeingHit && !dead;
    if (!hit) {
        hit_ = false;
        show(false);
        return;
    }
    // Lit at once on the hit, then every other half blink.
    if (!hit_) {
        hit_ = true;
        clock_ = 0;
    }
    float half = blinkTime > 0 ? blinkTime : 0.08f;
    // With 0.08 s halves, clock 0.05 gives 0 (lit), 0.10 gives 1 (plain) and 0.17 gives 2 (lit).
    show(int(clock_ / half) % 2 == 0);
    clock_ += engine().time().deltaTime();
}

}  // namespace game
