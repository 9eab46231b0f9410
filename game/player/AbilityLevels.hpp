#pragma once
#include "engine/core/EnumNames.hpp"
// The player's two ability levels. Raised by blueprints and minigames, carried between scenes by
// the hub and saved by name ("Level_0" ...).

namespace game {

enum class HackLevel { Level_0, Level_1, Level_2 };
ENGINE_ENUM_NAMES(HackLevel, {"Level_0", 0}, {"Level_1", 1}, {"Level_2", 2})

enum class SecurityLevel { Level_0, Level_1, Level_2 };
ENGINE_ENUM_NAMES(SecurityLevel, {"Level_0", 0}, {"Level_1", 1}, {"Level_2", 2})

}  // namespace game
