#pragma once
// Pictures (PNG) of the content folder as textures, each file read once. A missing or broken
// file is reported once and then drawn as its plain shape by the caller.
#include <SDL.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class ContentLibrary;
class Log;

class PictureCache {
public:
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        /// The picture's shape in white (its alpha kept), for outlines; made on first use.
        SDL_Texture* silhouette = nullptr;
        /// The picture with its colours inverted (its alpha kept); made on first use.
        SDL_Texture* negative = nullptr;
        std::string file;
        /// Every pixel fully opaque: it may be copied without blending.
        bool opaque = false;
    };

    PictureCache(SDL_Renderer* renderer, const ContentLibrary& content, Log& log)
        : renderer_(renderer), content_(content), log_(log) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    /// The picture at a content path ("pictures/door.png"); a bare name ("door") means
    /// pictures/NAME.png. Null when there is none.
    const Picture* get(std::string_view name);
    /// The picture's white silhouette (see Picture); null when there is no such picture.
    SDL_Texture* silhouette(std::string_view name);
    /// The picture's negative (see Picture); null when there is no such picture.
    SDL_Texture* negative(std::string_view name);
    std::size_t size() const { return pictures_.size(); }
    void clear();
    /// Lets go of every picture but these (content paths or bare names, as get() takes them).
    void keepOnly(const std::vector<std::string>& names);

private:
    Picture load(std::string_view name);
    /// A copy of the picture with `change` applied to every ARGB pixel, kept in `slot`.
    SDL_Texture* derived(std::string_view name, SDL_Texture* Picture::*slot, Uint32 (*change)(Uint32));

    SDL_Renderer* renderer_;
    const ContentLibrary& content_;
    Log& log_;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Picture, Hash, std::equal_to<>> pictures_;
};

}  // namespace engine
