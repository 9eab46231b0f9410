#pragma once
// The sound effects of one scene object (the player, a guard, the boss): an ordered list of
// clips and one operation per sound. What an index means depends on the owner:
//   player  0 door, 1 terminal, 2 walking, 3 running, 4 elevator, 5 locked door, 6 hack,
//           7 jump, 8 hit
//   guard   0 idle (looping), 1 alert, 2 attack        boss  0 hit
// A guard's alert and attack play on the second source so that its idle loop goes on.
//
// The door, terminal and elevator sounds, and the locked door's, play once per `canPlay`:
// the player's contacts arm it again on a tap during the contact or when the contact ends.
// Whoever plays a sound reaches it through the owner: `SoundManager::of(object)`.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class Game;

class SoundManager : public engine::Component {
public:
    engine::Ref<Game> game;
    /// Clip names (file stems under content/sounds/), by the owner's indices above.
    std::vector<std::string> audioClips;
    /// The main source; content may leave it out, and then it is the object's first source.
    engine::Ref<engine::AudioSource> audioSource;
    /// The second source, for sounds that must not cut the first; by default the object's
    /// second source, when it has one.
    engine::Ref<engine::AudioSource> audioSource2;
    /// The owner's loudness before the player's effects volume.
    float volumeDefault = 1;
    /// A door, terminal, elevator or locked-door sound may play.
    bool canPlay = false;

    void awake() override;
    void start() override;

    void playDoorSound();
    void playTerminalSound();
    void playWalkingSound();
    void playRunningSound();
    void playElevatorSound();
    void playLockedDoorSound();
    void playHackSound();
    void playJumpSound();
    void playHitSound();
    void playEnemyIdleSound();
    void playEnemyAlertSound();
    void playEnemyAttackSound();
    void playBossHit();
    /// Both sources' volume := `volumeDefault` x the hub's effects volume. Runs when the
    /// component first runs, so a change of the effects slider reaches the sounds of objects
    /// made afterwards (the next scene's).
    void updateSoundVolume();

    /// The SoundManager on `object`, or null: the call sites of the contacts, the guards and
    /// the doors go through this and do nothing when the owner has no sounds.
    static SoundManager* of(engine::GameObject* object);

    static void describe(engine::TypeBuilder<SoundManager>& type);

private:
    /// Sets clip `index` on `source` and plays it from its start. An index beyond the list is
    /// reported once and plays nothing.
    void playClip(engine::AudioSource* source, int index, bool loop = false);
    /// A tap in this frame arms a sound that is not armed; an armed one plays and disarms.
    bool passGateA();
    bool passGateB();

    std::vector<int> reported_;
};

}  // namespace game
