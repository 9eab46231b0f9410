// Text widget content table.
#include "engine/ui/Text.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace engine {

// The table builds on Widget's own, so the layout fields need no rows here. text_ is private, but
// describe is a member and may still take its address.
ENGINE_REGISTER_COMPONENT(Text)

void Text::describe(TypeBuilder<Text>& type) {
    type.base<Widget>()
        .field("text", &Text::text_)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("horizontalAlign", &Text::horizontalAlign)
        .field("verticalAlign", &Text::verticalAlign)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .operation("setText", &Text::setText);
}

}  // namespace engine
