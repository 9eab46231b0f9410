#pragma once
// The desktop backend: a window (or an offscreen picture), mouse, touch and keys, and sound.
#include <memory>
#include <string>

#include "engine/backend/Backend.hpp"
#include "engine/script/Runner.hpp"

namespace engine {

class Backend;
class Engine;

/// A window backend for the options (offscreen when asked); null with `error` when none.
std::unique_ptr<Backend> makeSdlBackend(Engine& engine, const RunOptions& options, std::string& error);

}  // namespace engine
