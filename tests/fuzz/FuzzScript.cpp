// The automation script's parser on any text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/Script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<engine::ScriptCommand> commands;
    std::string error;
    bool ok = engine::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.script",
                                  commands, error);
    // A refusal names the line; a success says nothing.
    if (ok == error.empty()) return 0;
    __builtin_trap();
}
