// The window backend's module: SDL's backend behind one C entry point. It is linked against
// SDL's libraries but not the engine, whose code it takes from the executable that loads it.
#include "app/SdlModule.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"

extern "C" __attribute__((visibility("default"))) engine::Backend* vovodevoru_create_sdl_backend(
    engine::Engine& engine, const host::SdlModuleOptions& options, std::string& error) {
    engine::SdlBackend::Options o;
    o.offscreen = options.offscreen;
    o.audio = options.audio;
    o.size = {float(options.width), float(options.height)};
    return engine::SdlBackend::create(engine, o, error).release();
}
