// Panel content table (an Image's).
#include "engine/ui/Panel.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Panel)

void Panel::describe(TypeBuilder<Panel>& type) { type.base<Image>(); }

}  // namespace engine
