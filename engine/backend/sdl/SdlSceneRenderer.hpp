#pragma once
// Draws a frame of the live scene with an SDL renderer: the world through the main camera, then
// the UI over it.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/PictureCache.hpp"
#include "engine/backend/sdl/PrescaledTextures.hpp"
#include "engine/backend/sdl/SdlCanvas.hpp"
#include "engine/backend/sdl/SdlUiPainter.hpp"
#include "engine/backend/sdl/SdlWorldPainter.hpp"
#include "engine/backend/sdl/TextCache.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/DrawList.hpp"

namespace engine {

class Engine;
class GameObject;

class SdlSceneRenderer {
public:
    SdlSceneRenderer(SDL_Renderer* renderer, Engine& engine);

    /// The colour behind everything (the main camera's background; black without a camera).
    SDL_Color clearColor(Engine& engine) const;
    /// Draws the frame into the current target, `screen` pixels in size.
    void draw(Engine& engine, Vec2 screen);
    /// Per-frame bookkeeping of the caches.
    void endFrame();
    /// Reads every picture the live scene's objects name (sprites, their animations' states,
    /// images, buttons, particle effects, tile maps; inactive objects too) and makes the outline
    /// and negative of the sprites whose material has them, so that no frame waits for them.
    /// The pictures of the scene before that this one does not name are let go.
    void prepare(Engine& engine);

    PictureCache& pictures() { return pictures_; }
    TextCache& texts() { return texts_; }
    PrescaledTextures& prescaled() { return prescaled_; }

private:
    void prepare(GameObject& object);
    void want(const std::string& picture);

    std::vector<std::string> wanted_;
    PictureCache pictures_;
    TextCache texts_;
    PrescaledTextures prescaled_;
    SdlCanvas canvas_;
    DrawList drawList_;
    SdlWorldPainter world_;
    SdlUiPainter ui_;
};

}  // namespace engine
