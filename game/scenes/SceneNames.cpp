#include "game/scenes/SceneNames.hpp"

#include <array>
#include <utility>

namespace game::scenes {

namespace {
using Area = Game::GameScenes;
constexpr std::array<std::pair<std::string_view, Area>, 8> kAreas = {{
    {kRoom, Area::Quarto},
    {kTutorial, Area::Tutorial},
    {kMainCorridor, Area::CorredorPrincipal},
    {kElevatorRoom, Area::SalaElevador},
    {kRoomP3, Area::SalaP3},
    {kServerCorridor, Area::CorredorServidor},
    {kMachineRoom, Area::CorredorMaquinas},
    {kFinale, Area::FaseFinal},
}};
}  // namespace

std::optional<Game::GameScenes> areaOfScene(std::string_view name) {
    for (auto [scene, area] : kAreas)
        if (scene == name) return area;
    return std::nullopt;
}

bool savesAtSceneStart(std::string_view name) { return areaOfScene(name).has_value(); }

std::optional<std::string_view> sceneOfArea(Game::GameScenes area) {
    for (auto [scene, a] : kAreas)
        if (a == area) return scene;
    return std::nullopt;
}

}  // namespace game::scenes
