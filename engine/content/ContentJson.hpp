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

/// Lists of whole numbers that a file holds by the ten thousand (a tile map's layers: "data"
/// of each object listed under "layers"), kept as a binary value of four bytes a number, in the
/// machine's order: one JSON value each would cost more than all the rest of the file. A list
/// holding anything but whole numbers from 0 to 4294967295 stays a plain list.
struct PackedLists {
    std::string_view key;     // empty: none packed
    std::string_view within;  // the key of the list of objects that hold them
};

/// Parses `text`, read from `file`. False, with `error` naming the file, the object (by the names
/// of the objects around the fault) and the reason, when the text is not JSON, nests deeper than
/// kMaxContentJsonDepth, or holds a number beyond what the game's 32-bit floats can take (a
/// number too large even for a double, such as 1e999, is refused the same way).
bool parseContentJson(std::string_view text, const std::string& file, nlohmann::json& out, std::string& error,
                      const PackedLists& packed = {});

}  // namespace engine
