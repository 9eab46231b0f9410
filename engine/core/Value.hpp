#pragma once
// A field or argument value as content, scripts and bindings see it.
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Math.hpp"

namespace engine {

struct EnumValue {
    int value = 0;
    std::string_view name;
    bool operator==(const EnumValue& o) const { return value == o.value; }
};

using Value = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Color, EnumValue>;

/// Human-readable form, as scripts print it: 1.5, true, "text", 1,2 for vectors, enum names.
std::string toString(const Value& v);

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };
bool compareOpFromString(std::string_view s, CompareOp& out);

/// Compares a seen value with a written one (as typed in a script), reading the written text in
/// the kind of the seen value. Floats and vectors compare within 0.001. Returns false with
/// `error` set when the text cannot be read in that kind or the operator does not apply.
bool compareValue(const Value& seen, CompareOp op, std::string_view written, std::string& error);

/// The same comparison with the written text already read, by parseValueLike in the kind of
/// `seen` (not for enums or nothing, which compare with the text itself).
bool compareParsed(const Value& seen, CompareOp op, const Value& wanted, std::string& error);

/// Reads `text` as the kind of `like` (bool, int, float, string, vector). False when malformed.
bool parseValueLike(const Value& like, std::string_view text, Value& out);

}  // namespace engine
