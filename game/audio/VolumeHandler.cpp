/*
 * Carries the music and effects volumes between the hub and two sliders. At start the sliders take
 * the hub's values; after that each update operation writes one slider back to the hub. The hub
 * must be found in awake for this to work, and a missing hub or slider turns the copy concerned
 * into a no-op.
 */
#include "game/audio/VolumeHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Slider.hpp"
#include "game/core/Game.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(VolumeHandler)

void VolumeHandler::describe(engine::TypeBuilder<VolumeHandler>& type) {
    type.field("MusicSlider", &VolumeHandler::MusicSlider)
        .field("EffectsSlider", &VolumeHandler::EffectsSlider)
        .operation("loadVolumeFromStartOfGame", &VolumeHandler::loadVolumeFromStartOfGame)
        .operation("updateMusicVolume", &VolumeHandler::updateMusicVolume)
        .operation("updateEffectsVolume", &VolumeHandler::updateEffectsVolume);
}

void VolumeHandler::awake() {
    if (!game) game = Game::find(engine());
}

void VolumeHandler::start() {
    if (game) loadVolumeFromStartOfGame();
}

void VolumeHandler::loadVolumeFromStartOfGame() {
    if (!game) return;
    // Without notifying: the sliders' change bindings would write the same values back.
    if (MusicSlider) MusicSlider->setValueWithoutNotify(game->MusicVolume);
    if (EffectsSlider) EffectsSlider->setValueWithoutNotify(game->EffectsVolume);
}

void VolumeHandler::updateMusicVolume() {
    // The slider's value is stored as it is, so the slider's range sets the range of the hub's
    // volume.
    if (game && MusicSlider) game->MusicVolume = MusicSlider->value();
}

void VolumeHandler::updateEffectsVolume() {
    if (game && EffectsSlider) game->EffectsVolume = EffectsSlider->value();
}

}  // namespace game
