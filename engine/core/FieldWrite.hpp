#pragma once
// Writing a component's field by name, through its type's table, as content would set it. It is
// for code that reaches a component whose class it cannot include: a controller of another
// module found by its object's name and type name.
#include <string>
#include <string_view>

#include "engine/core/Value.hpp"

namespace engine {

class Component;

/// Sets `field` of `component` to `value` (an enum by its name, an object reference by its path).
/// False, with `error` saying why, when the type has no such field, the field is read-only or
/// the value does not fit it; the field is then unchanged.
bool writeField(Component& component, std::string_view field, const Value& value, std::string& error);

}  // namespace engine
