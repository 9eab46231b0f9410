#include "engine/backend/sdl/SdlSceneRenderer.hpp"

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"

namespace engine {

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, Engine& engine)
    : pictures_(renderer, engine.content(), engine.log()),
      texts_(renderer, engine.content().root() / "fonts", engine.log()),
      canvas_(renderer),
      world_(canvas_, pictures_, texts_) {}

SDL_Color SdlSceneRenderer::clearColor(Engine&) const { return {0, 0, 0, 255}; }

void SdlSceneRenderer::draw(Engine& engine, Vec2 screen) {
    canvas_.setSize(screen);
    world_.collect(engine);
    world_.drawWorld(engine, WorldView::of(engine, screen));
    world_.drawOverlays(false);
    world_.drawOverlays(true);
}

void SdlSceneRenderer::endFrame() { texts_.endFrame(); }

}  // namespace engine
