// The content loader's JSON reader on any text: scenes, templates, texts and maps all go through it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/ContentJson.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json out;
    std::string error;
    bool ok = engine::parseContentJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json",
                                       out, error);
    if (!ok && error.find("fuzz.json") == std::string::npos) __builtin_trap();  // a refusal names the file
    return 0;
}
