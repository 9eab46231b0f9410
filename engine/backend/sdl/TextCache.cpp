#include "engine/backend/sdl/TextCache.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
// Blocks not drawn for this many frames are dropped (about four seconds at 60 fps).
constexpr std::uint64_t kUnusedFrames = 240;
// Above this many blocks, anything not drawn this frame goes at once.
constexpr std::size_t kMaxTexts = 1024;
constexpr int kMinSize = 4, kMaxSize = 400;

// Width of the widest word: lines break between words, and a word wider than the line runs over
// it rather than being cut in two.
int widestWord(TTF_Font* font, const std::string& text) {
    int widest = 0;
    std::string word;
    auto measure = [&] {
        int w = 0;
        if (!word.empty() && TTF_SizeUTF8(font, word.c_str(), &w, nullptr) == 0) widest = std::max(widest, w);
        word.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t') measure();
        else word += c;
    }
    measure();
    return widest;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path fontDir, Log& log)
    : renderer_(renderer), fontDir_(std::move(fontDir)), log_(log) {
    if (TTF_Init() != 0) log_.error(std::string("text: cannot start the font library: ") + TTF_GetError());
    else ttfInit_ = true;
}

TextCache::~TextCache() {
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfInit_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize, bool bold) {
    if (!ttfInit_) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto file = fontDir_ / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!f && bold) f = font(pixelSize, false);  // a missing bold face falls back to the regular one
    if (!f && !fontMissingReported_) {
        fontMissingReported_ = true;
        log_.error("text: cannot read the font " + file.string() + " (" + TTF_GetError() + "); texts are not drawn");
    }
    fonts_[key] = f;
    return f;
}

int TextCache::lineHeight(int pixelSize, bool bold) {
    TTF_Font* f = font(pixelSize, bold);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

const TextCache::Text* TextCache::get(std::string_view text, int pixelSize, bool bold, int wrapWidth, Align align) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    wrapWidth = std::max(0, wrapWidth);
    key_.assign(text);
    key_ += '\0';
    key_ += std::to_string(pixelSize);
    key_ += bold ? 'b' : 'r';
    key_ += std::to_string(wrapWidth);
    key_ += char('0' + int(align));
    if (auto it = texts_.find(std::string_view(key_)); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }

    TTF_Font* f = font(pixelSize, bold);
    if (!f) return nullptr;
    std::string owned(text);  // TTF wants a terminated string
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = nullptr;
    // Line breaks need the wrapping renderer even when no width is given.
    if (wrapWidth > 0 || owned.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(f, align == Align::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_LEFT);
        int width = wrapWidth > 0 ? std::max(wrapWidth, widestWord(f, owned)) : 0;
        s = TTF_RenderUTF8_Blended_Wrapped(f, owned.c_str(), white, Uint32(width));
    } else {
        s = TTF_RenderUTF8_Blended(f, owned.c_str(), white);
    }
    if (!s) return nullptr;  // nothing visible (only blanks), or a bad UTF-8 sequence
    Text t;
    t.width = s->w;
    t.height = s->h;
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    t.lastUsed = frame_;
    return &texts_.emplace(key_, t).first->second;
}

void TextCache::endFrame() {
    bool crowded = texts_.size() > kMaxTexts;
    if (crowded || frame_ % 60 == 0) {
        std::uint64_t keepAfter = crowded ? frame_ : (frame_ > kUnusedFrames ? frame_ - kUnusedFrames : 0);
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (it->second.lastUsed < keepAfter) {
                SDL_DestroyTexture(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
    ++frame_;
}

}  // namespace engine
