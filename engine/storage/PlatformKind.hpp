#pragma once
// What the game runs on: a desktop (mouse and keys) or a phone (taps are touches).
#include <cstdint>

namespace engine {

enum class PlatformKind : std::uint8_t { Desktop, Phone };

}  // namespace engine
