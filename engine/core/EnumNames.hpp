#pragma once
// Names of enum values, as content and scripts write them. An enum gets its names once, next to
// its declaration:
//
//   enum class BodyType { Dynamic, Kinematic, Static };
//   ENGINE_ENUM_NAMES(BodyType, {"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2})
#include <span>
#include <string_view>
#include <type_traits>

namespace engine {

struct EnumEntry {
    std::string_view name;
    int value;
};

/// Declares the names of an enum at namespace scope, for content and scripts.
#define ENGINE_ENUM_NAMES(E, ...)                                                        \
    inline std::span<const ::engine::EnumEntry> engineEnumEntries(E*) {                  \
        static constexpr ::engine::EnumEntry entries[] = {__VA_ARGS__};                  \
        return entries;                                                                  \
    }
/// The same for an enum declared inside a class; write it inside the class.
#define ENGINE_MEMBER_ENUM_NAMES(E, ...)                                                 \
    friend std::span<const ::engine::EnumEntry> engineEnumEntries(E*) {                  \
        static constexpr ::engine::EnumEntry entries[] = {__VA_ARGS__};                  \
        return entries;                                                                  \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) { engineEnumEntries(e); };

template <NamedEnum E>
std::string_view enumName(E value) {
    for (auto& e : engineEnumEntries(static_cast<E*>(nullptr)))
        if (e.value == static_cast<int>(value)) return e.name;
    return "?";
}

template <NamedEnum E>
bool enumFromName(std::string_view name, E& out) {
    for (auto& e : engineEnumEntries(static_cast<E*>(nullptr)))
        if (e.name == name) {
            out = static_cast<E>(e.value);
            return true;
        }
    return false;
}

}  // namespace engine
