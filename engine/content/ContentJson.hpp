#pragma once
// Reading the text of a content file (scene, template, catalogue, texts, animations, tile maps,
// tilesets, physics and game settings) into JSON, refusing what the loaders cannot take safely.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// How deep arrays and objects may nest in a content file. The shipped files stay below 16; the
/// limit keeps the recursive readers (objects and their children, layer groups) off the end of
/// the stack when a file is damaged.
inline constexpr int kMaxContentJsonDepth = 128;

/// Parses `text`, read from `file`. False, with `error` naming the file, the object (by the names
/// of the objects around the fault) and the reason, when the text is not JSON, nests deeper than
/// kMaxContentJsonDepth, or holds a number beyond what the game's 32-bit floats can take (a
/// number too large even for a double, such as 1e999, is refused the same way).
bool parseContentJson(std::string_view text, const std::string& file, nlohmann::json& out, std::string& error);

}  // namespace engine
