#include "game/dialogue/SentenceTyper.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/ui/Text.hpp"

namespace game {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the code point's sequence, or 1 for a byte that starts none.
std::size_t codePointLength(std::string_view s, std::size_t at) {
    auto c = static_cast<unsigned char>(s[at]);
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (at + n > s.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if (!isContinuation(static_cast<unsigned char>(s[at + i]))) return 1;
    return n;
}

// Combining diacritical marks (U+0300 to U+036F) belong to the letter before them.
bool isCombiningMark(std::string_view s, std::size_t at) {
    if (at + 1 >= s.size()) return false;
    auto a = static_cast<unsigned char>(s[at]), b = static_cast<unsigned char>(s[at + 1]);
    return (a == 0xCC && b >= 0x80 && b <= 0xBF) || (a == 0xCD && b >= 0x80 && b <= 0xAF);
}

}  // namespace

std::size_t SentenceTyper::characterLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    std::size_t end = at + codePointLength(text, at);
    while (end < text.size() && isCombiningMark(text, end)) end += 2;
    return end - at;
}

void SentenceTyper::show() {
    if (engine::Text* t = text_.get()) t->setText(sentence_.substr(0, shown_));
}

void SentenceTyper::complete() {
    shown_ = sentence_.size();
    show();
}

void SentenceTyper::clear() {
    sentence_.clear();
    shown_ = 0;
}

engine::Routine SentenceTyper::type(const engine::Time& time, engine::Ref<engine::Text> text, std::string sentence) {
    text_ = text;
    sentence_ = std::move(sentence);
    shown_ = 0;
    show();
    const double start = time.time();
    std::size_t typed = 0;
    while (shown_ < sentence_.size()) {
        // Character k appears at start + k times the interval; catch up on all that are due.
        auto due = std::size_t(std::floor((time.time() - start) / kSecondsPerCharacter + 1e-6)) + 1;
        while (typed < due && shown_ < sentence_.size()) {
            shown_ += characterLength(sentence_, shown_);
            ++typed;
        }
        show();
        if (shown_ >= sentence_.size()) break;
        double next = start + double(typed) * kSecondsPerCharacter;
        co_await engine::seconds(float(next - time.time()));
    }
}

}  // namespace game
