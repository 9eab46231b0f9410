/*
 * Ties the caches, the canvas and the two painters into one frame: the draw list is collected from
 * the engine, the world painter draws it, and the UI painter adds the widgets. Apart from drawing,
 * prepare walks the scene's object tree, loads the pictures it names and lets go of the rest. Both
 * painters share one canvas and the same caches, so a picture loaded for a sprite serves the UI
 * too.
 */
#include "engine/backend/sdl/SdlSceneRenderer.hpp"

#include <algorithm>

#include "engine/camera/Camera.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/animation/AnimatorController.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/tilemap/Tilemap.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, Engine& engine)
    : pictures_(renderer, engine.content(), engine.log()),
      texts_(renderer, engine.content().root() / "fonts", engine.log()),
      prescaled_(renderer),
      canvas_(renderer),
      world_(canvas_, pictures_, texts_),
      ui_(canvas_, pictures_, texts_) {
    SDL_RendererInfo info;
    // Only the software renderer gets the copies at size; with another one, or when SDL cannot
    // tell, the canvas goes without them.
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
    // Comes first: the painters read the canvas size to flip y and to cover the screen.
    canvas_.setSize(screen);
    drawList_.collect(engine);
    world_.drawWorld(drawList_, WorldView::of(engine, screen));
    // Overlays below the UI go between the world and the widgets; the second call draws those with
    // aboveUi set.
    world_.drawOverlays(drawList_, false);
    ui_.draw(engine);
    world_.drawOverlays(drawList_, true);
}

void SdlSceneRenderer::endFrame() {
    texts_.endFrame();
    prescaled_.endFrame();
}

void SdlSceneRenderer::prepare(Engine& engine) {
    wanted_.clear();
    for (std::size_t i = 0; i < engine.rootCount(); ++i) prepare(engine.root(i));
    // The copies at size go with the old scene's pictures (a texture made later could even
    // take the address of one let go).
    prescaled_.clear();
    // Runs after the walk, so a picture that both scenes name is still in the cache and need not
    // be read again.
    pictures_.keepOnly(wanted_);
}

void SdlSceneRenderer::want(const std::string& picture) {
    if (picture.empty()) return;
    // The result is not needed: the call is there to load the picture now.
    pictures_.get(picture);
    if (std::find(wanted_.begin(), wanted_.end(), picture) == wanted_.end()) wanted_.push_back(picture);
}

void SdlSceneRenderer::prepare(GameObject& o) {
    // Returning here skips the object's children as well.
    if (o.isRemoved()) return;
    const Material* material = o.getComponent<Material>();
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.component(i);
        if (auto* s = dynamic_cast<SpriteRenderer*>(&c)) {
            want(s->picture);
            if (material && !s->picture.empty()) {
                // The property's presence decides, not its value, so an outline that is at zero
                // now is ready when it rises.
                if (material->hasProperty("_OutlineAlpha")) pictures_.silhouette(s->picture);
                if (material->hasProperty("_NegativeAmount")) pictures_.negative(s->picture);
            }
        } else if (auto* a = dynamic_cast<Animator*>(&c)) {
            if (const AnimatorController* ctrl = a->loadedController())
                for (const AnimatorState& state : ctrl->states)
                    for (const std::string& picture : state.pictures) want(picture);
        } else if (auto* b = dynamic_cast<Button*>(&c)) {
            want(b->normalPicture);
            want(b->selectedPicture);
        } else if (auto* img = dynamic_cast<Image*>(&c)) {
            want(img->picture);
        } else if (auto* p = dynamic_cast<ParticleSystem*>(&c)) {
            want(p->picture);
        } else if (auto* t = dynamic_cast<Tilemap*>(&c)) {
            if (const TiledMap* map = t->data())
                for (const TiledTileset& set : map->tilesets) want(set.image);
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) prepare(o.child(i));
}

}  // namespace engine
