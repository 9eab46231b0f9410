#pragma once
// The background music. One director lives from the first scene that has one until the game
// quits (later copies go at once), so a track plays on across scene loads. Every frame it picks
// the track of the active scene, applies the player's music volume, and runs the two cross-fades
// of the finale: second part into the escape, escape into the credits.
#include <string_view>

#include "engine/core/Component.hpp"

namespace engine {
class AudioSource;
class Engine;
}  // namespace engine

namespace game {

class Game;

class MusicManager : public engine::Component {
public:
    engine::Ref<Game> game;

    // The nine tracks, each an audio source of its own (content gives them their clips, set to loop).
    engine::Ref<engine::AudioSource> Music_Menu;
    engine::Ref<engine::AudioSource> Music_Intro;
    engine::Ref<engine::AudioSource> Music_Tutorial;
    engine::Ref<engine::AudioSource> Music_Vovodevoru_Room;
    engine::Ref<engine::AudioSource> Music_Matrix;
    engine::Ref<engine::AudioSource> Music_Matrix_Elevator;
    engine::Ref<engine::AudioSource> Music_Matrix_SecondPart;
    engine::Ref<engine::AudioSource> Music_ForeverRun_Escape;
    engine::Ref<engine::AudioSource> Music_Credits;

    // Each track's own loudness, 0..1, before the player's music volume.
    float Volume_Music_Menu = 1;
    float Volume_Music_Intro = 1;
    float Volume_Music_Tutorial = 1;
    float Volume_Music_VovodevoruRoom = 1;
    float Volume_Music_Matrix = 1;
    float Volume_Music_Matrix_Elevator = 1;
    float Volume_Music_MatrixSecondPart = 1;
    float Volume_Music_ForeverRunEscape = 1;
    float Volume_Music_Credits = 1;

    /// A cross-fade has started its incoming track (shared by both).
    bool startSmooth = false;
    bool matrixToEscape = false;
    bool escapeToCredits = false;

    void awake() override;
    void start() override;
    void update() override;

    /// Starts the track of the active scene (and stops the others) unless it already plays.
    void MusicManagement();
    /// Every track's volume := its own volume x the hub's music volume.
    void updateVolume();
    /// One frame of the cross-fades under way.
    void smoothBetweenSounds();
    void playMusic(engine::AudioSource* source);
    void StopMusic(engine::AudioSource* source);
    void setSmoothOnEscapePhase(bool flag) { matrixToEscape = flag; }
    void setSmoothOnCredits(bool flag) { escapeToCredits = flag; }

    /// A director already lives across scene loads in this game (this one, or the one that
    /// made this copy go).
    bool createdMusicManager() const;
    /// The track the scene calls for, or null where the scene calls for none (and the finale
    /// once its escape or credits track plays).
    engine::AudioSource* trackForScene(std::string_view scene) const;

    /// The director on the scene object "MusicManager", or null.
    static MusicManager* find(engine::Engine& engine);

    static void describe(engine::TypeBuilder<MusicManager>& type);

private:
    /// One cross-fade: `in` rises from silence, `out` falls and stops; at the end both own
    /// volumes are 1 again.
    void crossFade(engine::AudioSource* in, float& inVolume, engine::AudioSource* out, float& outVolume, bool& flag);
    static bool playing(const engine::AudioSource* source);

    bool isCopy_ = false;
};

}  // namespace game
