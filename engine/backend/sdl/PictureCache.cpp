#include "engine/backend/sdl/PictureCache.hpp"

#include <SDL_image.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Log.hpp"

namespace engine {

PictureCache::~PictureCache() { clear(); }

void PictureCache::clear() {
    for (auto& [name, p] : pictures_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    pictures_.clear();
}

const PictureCache::Picture* PictureCache::get(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = pictures_.find(name);
    if (it == pictures_.end()) it = pictures_.emplace(std::string(name), load(name)).first;
    return it->second.texture ? &it->second : nullptr;
}

PictureCache::Picture PictureCache::load(std::string_view name) {
    std::string relative(name);
    if (relative.find('/') == std::string::npos && relative.find('.') == std::string::npos)
        relative = "pictures/" + relative + ".png";
    auto path = content_.resolve(relative);
    if (!path) {
        log_.error("picture \"" + std::string(name) + "\": not a path inside the content folder");
        return {};
    }
    SDL_Surface* surface = IMG_Load(path->string().c_str());
    if (!surface) {
        log_.error("picture \"" + std::string(name) + "\": cannot read " + path->string() + " (" + IMG_GetError() + ")");
        return {};
    }
    Picture p;
    p.width = surface->w;
    p.height = surface->h;
    p.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!p.texture) {
        log_.error("picture \"" + std::string(name) + "\": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    return p;
}

}  // namespace engine
