/*
 * Plays the sound effects of one object by looking up an index in its clip list. awake finds the
 * hub and fills in the sources, start then sets their volume and sets a guard's idle loop going,
 * and the play operations work from there on. Each of them ends in playClip, which puts the clip
 * on one of the two sources, so sounds that share a source take turns on it. The door, terminal,
 * elevator and locked-door sounds must first pass a gate on canPlay and clear it again.
 */
#include "game/audio/SoundManager.hpp"

#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(SoundManager)

namespace {
// The player's list.
constexpr int kDoor = 0, kTerminal = 1, kWalking = 2, kRunning = 3, kElevator = 4, kLockedDoor = 5, kHack = 6,
              kJump = 7, kHit = 8;
// A guard's list.
constexpr int kEnemyIdle = 0, kEnemyAlert = 1, kEnemyAttack = 2;
// The boss's.
constexpr int kBossHit = 0;
}  // namespace

void SoundManager::describe(engine::TypeBuilder<SoundManager>& type) {
    using S = SoundManager;
    // The hub is not among these fields, so awake has to look it up.
    type.field("audioClips", &S::audioClips)
        .field("audioSource", &S::audioSource)
        .field("audioSource2", &S::audioSource2)
        .field("volumeDefault", &S::volumeDefault)
        .field("canPlay", &S::canPlay)
        .operation("playDoorSound", &S::playDoorSound)
        .operation("playTerminalSound", &S::playTerminalSound)
        .operation("playWalkingSound", &S::playWalkingSound)
        .operation("playRunningSound", &S::playRunningSound)
        .operation("playElevatorSound", &S::playElevatorSound)
        .operation("playLockedDoorSound", &S::playLockedDoorSound)
        .operation("playHackSound", &S::playHackSound)
        .operation("playJumpSound", &S::playJumpSound)
        .operation("playHitSound", &S::playHitSound)
        .operation("playEnemyIdleSound", &S::playEnemyIdleSound)
        .operation("playEnemyAlertSound", &S::playEnemyAlertSound)
        .operation("playEnemyAttackSound", &S::playEnemyAttackSound)
        .operation("playBossHit", &S::playBossHit)
        .operation("updateSoundVolume", &S::updateSoundVolume);
}

SoundManager* SoundManager::of(engine::GameObject* object) {
    return object ? object->getComponent<SoundManager>() : nullptr;
}

void SoundManager::awake() {
    if (!game) game = Game::find(engine());
    // Sources the content leaves unnamed are the object's own, in their order.
    engine::AudioSource* first = nullptr;
    engine::AudioSource* second = nullptr;
    // Components of other types are skipped, and the search ends at the second source: with
    // sources A, B and C, first is A, second is B and C is not looked at.
    for (std::size_t i = 0; i < gameObject().componentCount() && !second; ++i)
        if (auto* s = dynamic_cast<engine::AudioSource*>(&gameObject().component(i))) (first ? second : first) = s;
    if (!audioSource) audioSource = first;
    // The two must differ, or a sound on the second would cut the first. With no second source
    // this stays null and playClip drops what is sent to it.
    if (!audioSource2 && second && second != audioSource.get()) audioSource2 = second;
}

void SoundManager::start() {
    if (!game) return;
    // The player's sounds follow its own hub (the one that survives loads).
    if (gameObject().compareTag("Player"))
        if (auto* p = getComponent<PlayerController>(); p && p->game) game = p->game;
    // Comes after the choice of hub, whose volume it reads, and before the idle loop, which then
    // starts at the right loudness.
    updateSoundVolume();
    if (gameObject().compareTag("Enemy")) playEnemyIdleSound();
}

void SoundManager::updateSoundVolume() {
    // A volumeDefault of 0.5 with an EffectsVolume of 0.8 gives 0.4; without a hub the owner's own
    // loudness stands alone.
    float volume = volumeDefault * (game ? game->EffectsVolume : 1.0f);
    if (audioSource) audioSource->setVolume(volume);
    if (audioSource2) audioSource2->setVolume(volume);
}

void SoundManager::playClip(engine::AudioSource* source, int index, bool loop) {
    if (!source) return;
    // With three clips, indices 0 to 2 pass. An empty list rejects every index.
    if (index < 0 || std::size_t(index) >= audioClips.size()) {
        // reported_ remembers the missing indices, so repeated requests for the same one do not
        // fill the log.
        if (std::find(reported_.begin(), reported_.end(), index) == reported_.end()) {
            reported_.push_back(index);
            engine().log().warning("SoundManager on \"" + gameObject().name() + "\": no clip " +
                                   std::to_string(index) + " in audioClips (it has " +
                                   std::to_string(audioClips.size()) + ")");
        }
        return;
    }
    source->setClip(audioClips[std::size_t(index)]);
    // Only ever switched on here: with loop false the source keeps the setting it already had.
    if (loop) source->setLoop(true);
    source->play();
}

// Leaves canPlay true for the caller to clear. Unarmed with a tap, the sound plays and disarms;
// the next call without a tap is turned away. Without a hub no tap can be seen, so only an armed
// sound plays.
bool SoundManager::passGateA() {
    if (!canPlay) {
        if (!game || !game->detectClickHandler()) return false;
        canPlay = true;
    }
    return true;
}

// Has no tap path: a locked-door sound needs canPlay to be set beforehand.
bool SoundManager::passGateB() { return canPlay; }

void SoundManager::playDoorSound() {
    if (!passGateA()) return;
    playClip(audioSource.get(), kDoor);
    // Cleared even if playClip found no source or no clip, since it reports no result.
    canPlay = false;
}

void SoundManager::playTerminalSound() {
    if (!passGateA()) return;
    playClip(audioSource.get(), kTerminal);
    canPlay = false;
}

void SoundManager::playElevatorSound() {
    if (!passGateA()) return;
    playClip(audioSource.get(), kElevator);
    canPlay = false;
}

void SoundManager::playLockedDoorSound() {
    if (!passGateB()) return;
    canPlay = false;
    engine().log().info("RODOU O SOM DA PORTA FECHADA");
    playClip(audioSource.get(), kLockedDoor);
}

// The sounds from here on have no gate, so each call starts the clip again and the caller has to
// pace them.
void SoundManager::playWalkingSound() { playClip(audioSource.get(), kWalking); }
void SoundManager::playRunningSound() { playClip(audioSource.get(), kRunning); }
void SoundManager::playHackSound() { playClip(audioSource.get(), kHack); }
void SoundManager::playJumpSound() { playClip(audioSource.get(), kJump); }
void SoundManager::playHitSound() { playClip(audioSource.get(), kHit); }
void SoundManager::playEnemyIdleSound() { playClip(audioSource.get(), kEnemyIdle, true); }
void SoundManager::playEnemyAlertSound() { playClip(audioSource2.get(), kEnemyAlert); }
void SoundManager::playEnemyAttackSound() { playClip(audioSource2.get(), kEnemyAttack); }
void SoundManager::playBossHit() { playClip(audioSource.get(), kBossHit); }

}  // namespace game
