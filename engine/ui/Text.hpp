#pragma once
// A line or block of text on a canvas. The backend draws it with the game's font; the string
// is set by content and by game code.
#include <string>

#include "engine/core/EnumNames.hpp"
#include "engine/ui/Widget.hpp"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
ENGINE_ENUM_NAMES(HorizontalAlign, {"Left", 0}, {"Center", 1}, {"Right", 2})
enum class VerticalAlign { Top, Middle, Bottom };
ENGINE_ENUM_NAMES(VerticalAlign, {"Top", 0}, {"Middle", 1}, {"Bottom", 2})

class Text : public Widget {
public:
    Text() { raycastTarget = false; }  // a label does not stop taps on what lies under it

    /// In reference pixels; on screen it is `fontSize * screenScale()`.
    float fontSize = 24;
    Color color{0.2f, 0.2f, 0.2f, 1};
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool bold = false;
    /// Breaks lines at the rectangle's width; otherwise only at line breaks in the string.
    bool wrap = true;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    static void describe(TypeBuilder<Text>& type);

private:
    std::string text_;
};

}  // namespace engine
