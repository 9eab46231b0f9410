#include "engine/backend/sdl/SdlSceneRenderer.hpp"

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"

namespace engine {

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, Engine& engine)
    : renderer_(renderer),
      pictures_(renderer, engine.content(), engine.log()),
      texts_(renderer, engine.content().root() / "fonts", engine.log()) {}

SDL_Color SdlSceneRenderer::clearColor(Engine&) const { return {0, 0, 0, 255}; }

void SdlSceneRenderer::draw(Engine&, Vec2) {}

void SdlSceneRenderer::endFrame() { texts_.endFrame(); }

}  // namespace engine
