#pragma once
// Text as textures: the shipped font at each pixel size, and every rendered line or wrapped
// block kept while it is in use. Text is rendered white; the caller tints it. A block that has
// not been drawn for a few seconds is dropped, so typed-out dialogue does not pile up.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Log;

class TextCache {
public:
    enum class Align : std::uint8_t { Left, Center, Right };
    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };

    /// Fonts are `fontDir`/DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    TextCache(SDL_Renderer* renderer, std::filesystem::path fontDir, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// `text` (UTF-8) at `pixelSize`, broken at its line breaks and, when `wrapWidth` is above
    /// zero, between words to fit that many pixels (a single wider word runs over); the lines of
    /// a block aligned by `align`. Null for empty text or when no font could be read.
    const Text* get(std::string_view text, int pixelSize, bool bold, int wrapWidth = 0, Align align = Align::Left);
    /// The font at a size (opened on first use); null when the font file is missing.
    TTF_Font* font(int pixelSize, bool bold);
    /// Height of one line at a size, in pixels.
    int lineHeight(int pixelSize, bool bold);

    /// Advances the cache's clock; drops blocks not drawn for a while.
    void endFrame();
    std::size_t size() const { return texts_.size(); }

private:
    SDL_Renderer* renderer_;
    std::filesystem::path fontDir_;
    Log& log_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    bool fontMissingReported_ = false;
    bool ttfInit_ = false;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Text, Hash, std::equal_to<>> texts_;
    std::string key_;  // reused, so that a cache hit allocates nothing
    std::uint64_t frame_ = 0;
};

}  // namespace engine
