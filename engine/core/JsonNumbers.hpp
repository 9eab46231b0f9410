#pragma once
// JSON numbers as the game's 32-bit numbers: a value that does not fit is refused rather than
// carried into the game as infinity or a wrapped integer.
#include <nlohmann/json_fwd.hpp>

namespace engine {

/// A JSON number as a float, false when it is not a number or does not fit in one.
bool jsonToFloat(const nlohmann::json& j, float& out);
/// A JSON number as an int: false when it is not a number, not whole, or out of the int range.
bool jsonToInt(const nlohmann::json& j, int& out);

}  // namespace engine
