#pragma once
// A fingerprint of everything a scene is at one moment, to show that a scripted run is the same
// on every run: the same script with the same seed must end with the same value.
#include <cstdint>

namespace engine {

class Engine;

/// Hashes the live scene: its name, the frame count and game time, where the random numbers
/// stand, and for every object (roots in order, children depth first) its name, tag, layer,
/// active flag and local transform, and for each of its components the type, the enabled flag
/// and every reflected field (a base type's too), read as scripts read them. Numbers count bit
/// for bit; objects that were removed but linger to the frame's end do not count.
std::uint64_t stateHash(const Engine& engine);

}  // namespace engine
