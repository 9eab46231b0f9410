#pragma once
// The scene names the game loads and compares, and the area each playable scene belongs to.
#include <optional>
#include <string_view>

#include "game/core/Game.hpp"

namespace game::scenes {

inline constexpr std::string_view kIntroGame = "Intro Game";
inline constexpr std::string_view kMenu = "Menu";
inline constexpr std::string_view kIntroNewGame = "Intro Novo Jogo";
inline constexpr std::string_view kRoom = "Quarto de Vovodevoru";
inline constexpr std::string_view kTutorial = "Tutorial";
inline constexpr std::string_view kMainCorridor = "Matrix Fase 2 - Corredor Principal";
inline constexpr std::string_view kElevatorRoom = "Matrix Fase 2 - Sala do Elevador";
inline constexpr std::string_view kRoomP3 = "Matrix Fase 2 - Sala P3";
inline constexpr std::string_view kServerCorridor = "Matrix Fase 2.1 - Corredor Sala Servidor";
inline constexpr std::string_view kMachineRoom = "Matrix Fase 2.1 - Sala de Máquinas";
inline constexpr std::string_view kFinale = "Matrix Fase 3";
inline constexpr std::string_view kCredits = "Creditos";
inline constexpr std::string_view kParticleFlight = "MatrixFase01-Parte1";

/// The area of a playable scene, in the order the scene controller compares them; nothing for
/// the menu, the intros, the loader, the splash, the credits and any other name.
std::optional<Game::GameScenes> areaOfScene(std::string_view sceneName);
/// Whether starting this scene writes the save: only the scenes of an area (the room, the levels,
/// the finale), whose progress the save is for. The menu, the intros, the loader, the splash and
/// the credits never do: after a launch the hub holds a fresh game, which would replace the
/// player's progress.
bool savesAtSceneStart(std::string_view sceneName);
/// The scene that "continue" opens for an area; nothing for `Menu`.
std::optional<std::string_view> sceneOfArea(Game::GameScenes area);

}  // namespace game::scenes
