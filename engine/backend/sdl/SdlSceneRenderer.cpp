#include "engine/backend/sdl/SdlSceneRenderer.hpp"

#include "engine/camera/Camera.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"

namespace engine {

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, Engine& engine)
    : pictures_(renderer, engine.content(), engine.log()),
      texts_(renderer, engine.content().root() / "fonts", engine.log()),
      prescaled_(renderer),
      canvas_(renderer),
      world_(canvas_, pictures_, texts_),
      ui_(canvas_, pictures_, texts_) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) canvas_.setPrescaled(&prescaled_);
}

SDL_Color SdlSceneRenderer::clearColor(Engine& engine) const {
    Camera* cam = Camera::main(engine);
    if (!cam) return {0, 0, 0, 255};
    SDL_Color c = SdlCanvas::toSdl(cam->backgroundColor);
    c.a = 255;
    return c;
}

void SdlSceneRenderer::draw(Engine& engine, Vec2 screen) {
    canvas_.setSize(screen);
    drawList_.collect(engine);
    world_.drawWorld(drawList_, WorldView::of(engine, screen));
    world_.drawOverlays(drawList_, false);
    ui_.draw(engine);
    world_.drawOverlays(drawList_, true);
}

void SdlSceneRenderer::endFrame() {
    texts_.endFrame();
    prescaled_.endFrame();
}

}  // namespace engine
