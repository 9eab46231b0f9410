#include "engine/backend/sdl/SdlBackend.hpp"

#include "engine/backend/Backend.hpp"

namespace engine {

std::unique_ptr<Backend> makeSdlBackend(Engine&, const RunOptions&, std::string& error) {
    error = "the window backend is not part of this build yet";
    return nullptr;
}

}  // namespace engine
