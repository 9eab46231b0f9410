#pragma once
// For SDL's software renderer: copies of pictures already scaled, mirrored, turned and tinted as
// they are drawn, so that each frame blits them one to one without stretching or modulating
// every pixel (both slow there). A copy is made once the same size has been drawn in two frames running (a sprite
// that grows every frame does not make one copy per frame), and dropped when unused for a while.
// Only for textures that live as long as the renderer (pictures, not texts).
#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace engine {

class PrescaledTextures {
public:
    struct Copy {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    explicit PrescaledTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PrescaledTextures();
    PrescaledTextures(const PrescaledTextures&) = delete;
    PrescaledTextures& operator=(const PrescaledTextures&) = delete;

    /// `src` of `texture` scaled to w x h, mirrored by `flip`, turned by `degrees` (clockwise)
    /// about its centre and multiplied by `tint` (its alpha is left to the drawing): a picture
    /// of the turned box's size. Null when there is no copy (yet).
    const Copy* get(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_RendererFlip flip, float degrees,
                    SDL_Color tint);
    /// Advances the clock; drops copies not drawn for a while.
    void endFrame();
    std::size_t size() const { return copies_.size(); }
    void clear();

private:
    struct Key {
        SDL_Texture* texture;
        int sx, sy, sw, sh, w, h;
        int flip;
        int angle;  // tenths of a degree
        Uint32 tint;  // 0xRRGGBB
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Copy copy;
        std::uint64_t firstSeen = 0, lastUsed = 0;
    };
    bool make(const Key& key, Entry& entry);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash> copies_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
