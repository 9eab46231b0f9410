/*
 * Drives one material from four effects that share its properties. Each of the three fades keeps
 * its progress in a member of its own, moves it by a rate times the frame time, writes it to the
 * fade property and reads that property back to learn whether it has finished. The flags
 * respawnWasCompleted and teleportWasInitiated decide which scene effects run, while death and
 * hiding follow the player's own components. Without a material nothing is written.
 */
#include "game/player/PlayerMaterialHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Material.hpp"
#include "game/core/Game.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerMaterialHandler)

namespace {
using engine::Material;
constexpr engine::MaterialPropertyId kFade = Material::knownId("_FadeAmount");
constexpr engine::MaterialPropertyId kChromAmount = Material::knownId("_ChromAberrAmount");
constexpr engine::MaterialPropertyId kChromAlpha = Material::knownId("_ChromAberrAlpha");
constexpr engine::MaterialPropertyId kGlitch = Material::knownId("_GlitchAmount");
constexpr engine::MaterialPropertyId kGlow = Material::knownId("_Glow");
constexpr engine::MaterialPropertyId kOutline = Material::knownId("_OutlineAlpha");

constexpr float kShown = -0.1f, kGone = 1.0f;
constexpr float kMaterializeRate = 0.5f;  // 1 to -0.1 in 2.2 s
constexpr float kTeleportRate = 0.2f;     // -0.1 to 1 in 5.5 s

// The hidden look, and the plain one it goes back to.
struct HideProperty {
    engine::MaterialPropertyId property;
    float hidden, shown;
};
// Each row is written in both states, so a property added here needs a plain value that suits the
// visible player too.
constexpr HideProperty kHideLook[] = {
    {Material::knownId("_Glow"), 6, 0},
    {Material::knownId("_OutlineAlpha"), 1, 0},
    {Material::knownId("_NegativeAmount"), 0.05f, 0},
    {Material::knownId("_HologramStripesAmount"), 0.135f, 0},
    {Material::knownId("_FlickerPercent"), 0.035f, 0},
    {Material::knownId("_WaveAmount"), 16.6f, 0},
    {Material::knownId("_WaveSpeed"), 5.1f, 0},
};
}  // namespace

void PlayerMaterialHandler::describe(engine::TypeBuilder<PlayerMaterialHandler>& type) {
    using P = PlayerMaterialHandler;
    type.field("fadeamount", &P::fadeamount)
        .field("speed", &P::speed)
        .field("speedRespawn", &P::speedRespawn)
        .field("teleportAmount", &P::teleportAmount)
        .field("respawnWasCompleted", &P::respawnWasCompleted)
        .field("teleportWasInitiated", &P::teleportWasInitiated)
        .operation("setDefaultEffect", &P::setDefaultEffect)
        .operation("setTeleportMode", &P::setTeleportMode);
}

void PlayerMaterialHandler::start() {
    player = getComponent<PlayerController>();
    health = getComponent<PlayerHealthController>();
    mat = getComponent<engine::Material>();
    if (engine().activeSceneName() == scenes::kTutorial) {
        // The player is not there yet: it materializes.
        respawnWasCompleted = false;
        set(kFade, kGone);
    }
}

void PlayerMaterialHandler::update() {
    if (!mat) return;
    // The teleport step has to stay last: its glow of 50 and outline of 1 replace the 0 that the
    // hide step writes to both when the player is not hidden.
    setDeathEffects();
    setHideEffects();
    setRespawnEffect();
    setTeleportEffect();
}

bool PlayerMaterialHandler::dead() const { return health && health->Life <= 0; }

// Without a material this gives 0, which lies between shown and gone, so it reads as neither end
// of a fade.
float PlayerMaterialHandler::fade() const { return mat ? mat->getFloat(kFade) : 0.0f; }

void PlayerMaterialHandler::set(engine::MaterialPropertyId property, float value) {
    if (mat) mat->setFloat(property, value);
}

void PlayerMaterialHandler::setDeathEffects() {
    if (!dead()) return;
    if (fade() <= kGone) {
        // Here speed is the progress of the fade and fadeamount its rate: from 0.1 at 0.5 per
        // second it reaches 1 after 1.8 s.
        speed = engine::moveTowards(speed, kGone, fadeamount * engine().time().deltaTime());
        set(kFade, speed);
    }
    if (fade() >= kGone) set(kFade, kGone);
    set(kChromAmount, 0.022f);
    set(kChromAlpha, 0);
    set(kGlitch, 13.6f);
}

void PlayerMaterialHandler::setHideEffects() {
    if (dead()) return;
    Game* game = player ? player->game.get() : nullptr;
    // During the forever run none of the listed properties is touched, whether the player hides or
    // not.
    if (game && game->isForeverRunActive()) return;
    bool hidden = player && player->Hiding;
    // Written every frame (a look changed by anything else is put back), through the material
    // found once rather than once per property.
    engine::Material* m = mat.get();
    if (!m) return;
    for (const HideProperty& p : kHideLook) m->setFloat(p.property, hidden ? p.hidden : p.shown);
}

void PlayerMaterialHandler::setRespawnEffect() {
    if (engine().activeSceneName() != scenes::kTutorial) return;
    // After the materialization these two stay at 0 in this scene, also over the values the death
    // step wrote earlier in the same frame.
    if (respawnWasCompleted) {
        set(kChromAmount, 0);
        set(kGlitch, 0);
        return;
    }
    if (fade() <= kGone) {
        speedRespawn = engine::moveTowards(speedRespawn, kShown, kMaterializeRate * engine().time().deltaTime());
        set(kFade, speedRespawn);
    }
    if (fade() <= kShown) {
        set(kFade, kShown);
        respawnWasCompleted = true;
        // Back to the starting value, so that clearing respawnWasCompleted plays the
        // materialization again from gone.
        speedRespawn = 1;
    }
    set(kChromAmount, 0.022f);
    set(kGlitch, 14);
}

void PlayerMaterialHandler::setTeleportEffect() {
    // Nothing here clears the flag, so once the fade is over the player is held at gone with the
    // teleport look.
    if (!teleportWasInitiated) return;
    if (fade() < kGone) {
        teleportAmount = engine::moveTowards(teleportAmount, kGone, kTeleportRate * engine().time().deltaTime());
        set(kFade, teleportAmount);
    } else {
        set(kFade, kGone);
    }
    set(kOutline, 1);
    set(kGlow, 50);
    set(kChromAmount, 0.016f);
    set(kGlitch, 20);
}

void PlayerMaterialHandler::setDefaultEffect() {
    // Rewinds the death fade. Left at 1, the next death would show the player gone at once instead
    // of fading.
    speed = 0.1f;
    set(kFade, kShown);
    set(kChromAmount, 0);
    set(kChromAlpha, 0);
    set(kGlitch, 0);
    set(kGlow, 0);
}

engine::Routine PlayerMaterialHandler::setTeleportMode(float time) {
    co_await engine::seconds(time);
    // Only raises the flag; the fade itself is advanced by update(), from wherever teleportAmount
    // stands.
    teleportWasInitiated = true;
}

}  // namespace game
