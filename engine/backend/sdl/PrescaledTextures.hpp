#pragma once
// For SDL's software renderer: copies of pictures already scaled, mirrored, turned and tinted as
// they are drawn, so that each frame blits them one to one without stretching or modulating
// every pixel (both slow there). A copy is made once the same size has been drawn in two frames
// running (a sprite that grows every frame does not make one copy per frame), and dropped when
// unused for a while.
//
// A copy much larger than a sprite (a backdrop drawn several screens wide) is not kept whole:
// it is cut into tiles, made only as they come into view and dropped some time after they go
// out of it, so memory follows what the screen shows rather than the picture's size.
// Only for textures that live as long as the renderer (pictures, not texts).
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class PrescaledTextures {
public:
    struct Copy {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    /// Copies of more pixels than this are tiled; tiles are this many pixels a side.
    static constexpr int kWholeArea = 512 * 512;
    static constexpr int kTile = 256;

    explicit PrescaledTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PrescaledTextures();
    PrescaledTextures(const PrescaledTextures&) = delete;
    PrescaledTextures& operator=(const PrescaledTextures&) = delete;

    /// `src` of `texture` scaled to w x h, mirrored by `flip`, turned by `degrees` (clockwise)
    /// about its centre and multiplied by `tint` (its alpha is left to the drawing): a picture
    /// of the turned box's size. Null when there is no copy (yet), or when it would be tiled.
    const Copy* get(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_RendererFlip flip, float degrees,
                    SDL_Color tint);
    /// The same for a copy too large to keep whole, unturned: draws the part of it that falls
    /// in `clip` (screen pixels) with its top left at (x, y), from tiles. False when it draws
    /// nothing (no copy yet, or not a tiled one): the caller draws the picture itself.
    bool drawTiled(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_RendererFlip flip, SDL_Color tint,
                   int x, int y, const SDL_Rect& clip, Uint8 alpha, SDL_BlendMode blend);
    /// Advances the clock; drops copies and tiles not drawn for a while.
    void endFrame();
    /// Copies kept (a tiled copy counts once) and the pixels they hold in all.
    std::size_t size() const { return copies_.size(); }
    std::size_t pixels() const;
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
    struct Tile {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    struct Entry {
        Copy copy;
        std::vector<Tile> tiles;  // a tiled copy's, row by row; empty for a whole one
        int columns = 0, rows = 0;
        std::uint64_t firstSeen = 0, lastUsed = 0;
    };
    static bool isTiled(int w, int h) { return std::int64_t(w) * h > kWholeArea; }
    /// The entry of this key once it has been seen in two frames running; null before.
    Entry* seen(const Key& key);
    bool make(const Key& key, Entry& entry);
    SDL_Texture* makeTile(const Key& key, int column, int row);
    /// A blank w x h picture made the renderer's target, with the key's picture tinted and set to
    /// be drawn into it as it is; `previous` keeps the target to go back to.
    SDL_Texture* beginCopy(const Key& key, int w, int h, SDL_Texture*& previous);
    /// Back to `previous`, both pictures blending again.
    void endCopy(const Key& key, SDL_Texture* copy, SDL_Texture* previous);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash> copies_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
