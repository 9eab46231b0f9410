/*
 * Loads pictures through SDL_image into textures kept by name, and makes their white and inverted
 * versions by reading the file again and changing its pixels. get() stores a failed load too, as
 * an entry without a texture, so later calls neither retry nor log again. silhouette() and
 * negative() share derived(), which relies on get() to fill the entry first. The cache owns the
 * textures, so pointers to a picture must not outlive its entry.
 */
#include "engine/backend/sdl/PictureCache.hpp"

#include <SDL_image.h>

#include <algorithm>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {
bool isOpaque(SDL_Surface* s) {
    // Only formats with alpha bits, or a palette whose colours can carry alpha, need the pixel
    // scan; the others count as opaque.
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format) && !(s->format->palette && s->format->palette->ncolors)) return true;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // Unchecked pixels count as not opaque, so the flag never promises what was not verified.
    if (!argb) return false;
    bool opaque = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && opaque; ++y) {
        // The pitch is in bytes and may exceed four times the width, so rows are stepped as bytes
        // before the cast.
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return opaque;
}
}  // namespace

PictureCache::~PictureCache() { clear(); }

void PictureCache::clear() {
    for (auto& [name, p] : pictures_) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        if (p.silhouette) SDL_DestroyTexture(p.silhouette);
        if (p.negative) SDL_DestroyTexture(p.negative);
    }
    pictures_.clear();
}

void PictureCache::keepOnly(const std::vector<std::string>& names) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // Names are matched as get() stored them: a picture loaded as "door" is not kept by
        // "pictures/door.png".
        if (std::find(names.begin(), names.end(), it->first) != names.end()) {
            ++it;
            continue;
        }
        // Picture destroys nothing itself, so its textures have to go before the entry is erased.
        Picture& p = it->second;
        for (SDL_Texture* t : {p.texture, p.silhouette, p.negative})
            if (t) SDL_DestroyTexture(t);
        it = pictures_.erase(it);
    }
}

const PictureCache::Picture* PictureCache::get(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = pictures_.find(name);
    if (it == pictures_.end()) it = pictures_.emplace(std::string(name), load(name)).first;
    // The map does not move its elements when it grows, so this pointer holds until the entry is
    // erased.
    return it->second.texture ? &it->second : nullptr;
}

PictureCache::Picture PictureCache::load(std::string_view name) {
    // "door" becomes "pictures/door.png", while "door.png" has a dot and is resolved as it stands.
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
    p.opaque = isOpaque(surface);
    p.file = path->string();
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

namespace engine {

SDL_Texture* PictureCache::derived(std::string_view name, SDL_Texture* Picture::*slot, Uint32 (*change)(Uint32)) {
    if (!get(name)) return nullptr;
    Picture& p = pictures_.find(name)->second;
    // An empty file marks an earlier failure. Both versions share that mark, so one failing also
    // stops the other from being made, though one already made is still returned.
    if (p.*slot || p.file.empty()) return p.*slot;
    SDL_Surface* loaded = IMG_Load(p.file.c_str());
    SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!s) {
        p.file.clear();  // do not try again every frame
        return nullptr;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] = change(row[x]);
    }
    SDL_UnlockSurface(s);
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (made) SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    else p.file.clear();
    p.*slot = made;
    return made;
}

SDL_Texture* PictureCache::silhouette(std::string_view name) {
    return derived(name, &Picture::silhouette, [](Uint32 px) { return px | 0x00FFFFFFu; });  // white, alpha kept
}

SDL_Texture* PictureCache::negative(std::string_view name) {
    // Flipping the low 24 bits turns 0x80FF2000 into 0x8000DFFF.
    return derived(name, &Picture::negative, [](Uint32 px) { return px ^ 0x00FFFFFFu; });  // inverted, alpha kept
}

}  // namespace engine
