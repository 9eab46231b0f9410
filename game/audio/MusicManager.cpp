/*
 * Keeps one music director alive across scene loads and has it choose the track by the active
 * scene's name. Each update first starts the scene's track if it is not playing and stops the
 * others, then writes the volumes to the sources, then advances a running cross-fade. The fades
 * change the same volume fields that the volume step reads, so a faded level reaches its source
 * one update later. They are switched on by two flags, share startSmooth as their "already begun"
 * mark, and clear both when done.
 */
#include "game/audio/MusicManager.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(MusicManager)

namespace {
// Both cross-fades move at this rate: silence to full in two seconds.
constexpr float kSmoothRate = 0.5f;
}  // namespace

void MusicManager::describe(engine::TypeBuilder<MusicManager>& type) {
    using M = MusicManager;
    // createdMusicManager is a computed answer, not stored state, so it is offered for reading and
    // has no field row.
    type.field("game", &M::game)
        .field("Music_Menu", &M::Music_Menu)
        .field("Music_Intro", &M::Music_Intro)
        .field("Music_Tutorial", &M::Music_Tutorial)
        .field("Music_Vovodevoru_Room", &M::Music_Vovodevoru_Room)
        .field("Music_Matrix", &M::Music_Matrix)
        .field("Music_Matrix_Elevator", &M::Music_Matrix_Elevator)
        .field("Music_Matrix_SecondPart", &M::Music_Matrix_SecondPart)
        .field("Music_ForeverRun_Escape", &M::Music_ForeverRun_Escape)
        .field("Music_Credits", &M::Music_Credits)
        .field("Volume_Music_Menu", &M::Volume_Music_Menu)
        .field("Volume_Music_Intro", &M::Volume_Music_Intro)
        .field("Volume_Music_Tutorial", &M::Volume_Music_Tutorial)
        .field("Volume_Music_VovodevoruRoom", &M::Volume_Music_VovodevoruRoom)
        .field("Volume_Music_Matrix", &M::Volume_Music_Matrix)
        .field("Volume_Music_Matrix_Elevator", &M::Volume_Music_Matrix_Elevator)
        .field("Volume_Music_MatrixSecondPart", &M::Volume_Music_MatrixSecondPart)
        .field("Volume_Music_ForeverRunEscape", &M::Volume_Music_ForeverRunEscape)
        .field("Volume_Music_Credits", &M::Volume_Music_Credits)
        .field("startSmooth", &M::startSmooth)
        .field("matrixToEscape", &M::matrixToEscape)
        .field("escapeToCredits", &M::escapeToCredits)
        .readable("createdMusicManager", &M::createdMusicManager)
        .operation("MusicManagement", &M::MusicManagement)
        .operation("updateVolume", &M::updateVolume)
        .operation("setSmoothOnEscapePhase", &M::setSmoothOnEscapePhase)
        .operation("setSmoothOnCredits", &M::setSmoothOnCredits);
}

MusicManager* MusicManager::find(engine::Engine& e) {
    engine::GameObject* o = e.find("MusicManager");
    return o ? o->getComponent<MusicManager>() : nullptr;
}

// Looks through root objects that are kept across loads. A director that is just waking has not
// been marked as kept yet, so it does not find itself here.
bool MusicManager::createdMusicManager() const {
    engine::Engine& e = engine();
    for (std::size_t i = 0; i < e.rootCount(); ++i) {
        engine::GameObject& r = e.root(i);
        if (!r.keptAcrossLoads() || r.isRemoved()) continue;
        if (MusicManager* m = r.getComponent<MusicManager>(); m && !m->isCopy_) return true;
    }
    return false;
}

void MusicManager::awake() {
    engine::Engine& e = engine();
    // The director of an earlier scene plays on; this scene's copy goes before anyone finds it.
    if (createdMusicManager()) {
        // Set before the destruction, so that start() and update() do nothing on a copy and
        // createdMusicManager() does not count it.
        isCopy_ = true;
        e.destroyNow(gameObject());
        return;
    }
    e.keepAcrossLoads(gameObject());
    // A hub already assigned by content wins over the lookup.
    if (!game) game = Game::find(e);
}

void MusicManager::start() {
    if (isCopy_) return;
    MusicManagement();
}

void MusicManager::update() {
    if (isCopy_) return;
    // A director made before any hub (a scene without one) takes the first hub it meets.
    if (!game) game = Game::find(engine());
    MusicManagement();
    updateVolume();
    smoothBetweenSounds();
}

bool MusicManager::playing(const engine::AudioSource* source) { return source && source->isPlaying(); }

void MusicManager::playMusic(engine::AudioSource* source) {
    if (source) source->play();
}

void MusicManager::StopMusic(engine::AudioSource* source) {
    if (source) source->stop();
}

// Null means "leave the music alone" to the caller, and it also comes back when the matching
// scene's source field is unset.
engine::AudioSource* MusicManager::trackForScene(std::string_view scene) const {
    // Compared in this order, by the exact name.
    if (scene == scenes::kMenu) return Music_Menu.get();
    if (scene == scenes::kIntroNewGame) return Music_Intro.get();
    if (scene == scenes::kTutorial) return Music_Tutorial.get();
    if (scene == scenes::kRoom) return Music_Vovodevoru_Room.get();
    if (scene == scenes::kMainCorridor || scene == scenes::kRoomP3) return Music_Matrix.get();
    if (scene == scenes::kElevatorRoom) return Music_Matrix_Elevator.get();
    if (scene == scenes::kServerCorridor || scene == scenes::kMachineRoom) return Music_Matrix_SecondPart.get();
    // The finale starts on the second part's track and leaves the music to its cross-fades after.
    if (scene == scenes::kFinale && !playing(Music_ForeverRun_Escape.get()) && !playing(Music_Credits.get()))
        return Music_Matrix_SecondPart.get();
    return nullptr;
}

void MusicManager::MusicManagement() {
    // A scene without a row (the loader, the credits scene) leaves the music as it is.
    engine::AudioSource* wanted = trackForScene(engine().activeSceneName());
    // This runs each frame, so a playing track must return here or it would restart endlessly. One
    // that has ended by itself is started again at the next update.
    if (!wanted || playing(wanted)) return;
    playMusic(wanted);
    for (engine::AudioSource* other :
         {Music_Menu.get(), Music_Intro.get(), Music_Tutorial.get(), Music_Vovodevoru_Room.get(), Music_Matrix.get(),
          Music_Matrix_Elevator.get(), Music_Matrix_SecondPart.get(), Music_ForeverRun_Escape.get(),
          Music_Credits.get()})
        if (other != wanted) StopMusic(other);
}

void MusicManager::updateVolume() {
    // Without a hub the tracks play at their own volumes. With one the two multiply: 0.5 for the
    // track and 0.8 for the music give 0.4.
    float music = game ? game->MusicVolume : 1.0f;
    auto apply = [music](engine::AudioSource* s, float own) {
        if (s) s->setVolume(own * music);
    };
    apply(Music_Menu.get(), Volume_Music_Menu);
    apply(Music_Intro.get(), Volume_Music_Intro);
    apply(Music_Tutorial.get(), Volume_Music_Tutorial);
    apply(Music_Vovodevoru_Room.get(), Volume_Music_VovodevoruRoom);
    apply(Music_Matrix.get(), Volume_Music_Matrix);
    apply(Music_Matrix_Elevator.get(), Volume_Music_Matrix_Elevator);
    apply(Music_Matrix_SecondPart.get(), Volume_Music_MatrixSecondPart);
    apply(Music_ForeverRun_Escape.get(), Volume_Music_ForeverRunEscape);
    apply(Music_Credits.get(), Volume_Music_Credits);
}

// The two fades hand over in a chain, second part to escape to credits. They share startSmooth, so
// one has to finish before the other is switched on.
void MusicManager::smoothBetweenSounds() {
    if (matrixToEscape)
        crossFade(Music_ForeverRun_Escape.get(), Volume_Music_ForeverRunEscape, Music_Matrix_SecondPart.get(),
                  Volume_Music_MatrixSecondPart, matrixToEscape);
    if (escapeToCredits)
        crossFade(Music_Credits.get(), Volume_Music_Credits, Music_ForeverRun_Escape.get(),
                  Volume_Music_ForeverRunEscape, escapeToCredits);
}

// The volumes and the flag are references to the director's own fields, so changes here last into
// the next frame. A null source is skipped but the numbers still move, so the flag is cleared in
// the end all the same.
void MusicManager::crossFade(engine::AudioSource* in, float& inVolume, engine::AudioSource* out, float& outVolume,
                             bool& flag) {
    // Scaled by frame time, so the length does not depend on frame rate: a frame of 0.02 s moves a
    // volume by 0.01, about 100 frames from 0 to 1.
    const float step = kSmoothRate * engine().time().deltaTime();
    if (!startSmooth) {
        inVolume = 0;
        // Silent from its first sound: the volumes step of this frame has already run.
        if (in) in->setVolume(0);
        // The incoming track has to be playing before the outgoing one stops: in the finale that
        // is what keeps trackForScene from asking for the second part's track again.
        playMusic(in);
        startSmooth = true;
    }
    if (outVolume > 0) outVolume -= step;
    // The last step can overshoot below zero, so the volume is pinned to exactly 0. Starting from
    // 0.6 the outgoing track is silent after about 1.2 s, while the incoming one still needs its
    // full two seconds; until then the stop is simply repeated.
    if (outVolume <= 0) {
        outVolume = 0;
        StopMusic(out);
    }
    if (inVolume < 1) {
        inVolume = engine::moveTowards(inVolume, 1, step);
        if (inVolume >= 1) inVolume = 1;
    }
    // Exact comparison works because the steps above assign these end values themselves. The fade
    // ends when the slower side arrives.
    if (inVolume == 1 && outVolume == 0) {
        // The outgoing track is stopped by now, so raising its volume is not heard; it is ready
        // for a later play. It goes to 1, not back to the level it had before the fade.
        outVolume = 1;
        startSmooth = false;
        flag = false;
    }
}

}  // namespace game
