// The executable's side of the window backend's module: find it, load it, ask it for a backend.
#include "app/SdlModule.hpp"

#include <dlfcn.h>

#include <system_error>

namespace host {

namespace fs = std::filesystem;

fs::path findSdlModule(const fs::path& executable, const fs::path& installedDir) {
    if (executable.empty()) return {};
    fs::path folder = executable.parent_path();
    for (const fs::path& candidate : {folder / kSdlModuleFile, (folder / installedDir / kSdlModuleFile).lexically_normal()}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::unique_ptr<engine::Backend> loadSdlBackend(const fs::path& file, engine::Engine& engine,
                                                const SdlModuleOptions& options, std::string& error) {
    if (file.empty()) {
        error = std::string("the window module ") + kSdlModuleFile + " is not beside the executable nor installed";
        return nullptr;
    }
    // Never closed: the backend's code lives in it until the process ends.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = file.string() + ": " + (why ? why : "cannot be loaded");
        return nullptr;
    }
    auto entry = reinterpret_cast<SdlModuleEntry>(dlsym(module, kSdlModuleEntry));
    if (!entry) {
        error = file.string() + ": has no " + kSdlModuleEntry;
        return nullptr;
    }
    return std::unique_ptr<engine::Backend>(entry(engine, options, error));
}

}  // namespace host
