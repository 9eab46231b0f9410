#pragma once
// The window backend lives in a module of its own (vovodevoru-sdl.so) that the executable loads
// only when it opens a window or an offscreen picture: a headless run never maps SDL and the
// dozens of libraries under it (X11, Wayland, PulseAudio, image codecs), which were most of its
// start-up time and a good share of its memory.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Backend.hpp"

namespace engine {
class Engine;
}

namespace host {

/// What the executable asks of the window backend (the module's copy of engine::SdlBackend::Options).
struct SdlModuleOptions {
    bool offscreen = false;
    bool audio = true;
    int width = 0, height = 0;  // 0 x 0: the content's reference size (or the size the player left)
};

/// The module's one entry point, looked up by this name.
using SdlModuleEntry = engine::Backend* (*)(engine::Engine& engine, const SdlModuleOptions& options,
                                            std::string& error);
inline constexpr const char* kSdlModuleEntry = "vovodevoru_create_sdl_backend";
inline constexpr const char* kSdlModuleFile = "vovodevoru-sdl.so";

/// Where the module is: beside the executable (a build folder), else `installedDir` taken from
/// the executable's folder (`../lib/vovodevoru` from `<prefix>/bin`). Empty when neither has it.
std::filesystem::path findSdlModule(const std::filesystem::path& executable, const std::filesystem::path& installedDir);

/// Loads the module at `file` (kept loaded for the rest of the run) and makes its backend; null
/// with `error` naming the module and the reason when it cannot be loaded or gives no backend.
std::unique_ptr<engine::Backend> loadSdlBackend(const std::filesystem::path& file, engine::Engine& engine,
                                                const SdlModuleOptions& options, std::string& error);

}  // namespace host
