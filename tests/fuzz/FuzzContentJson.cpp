// The content loader's JSON reader on any text: scenes, templates, texts and maps all go through it.
// What it takes must be what the general JSON parser takes, value for value and type for type:
// the reader has a quick way for well-formed text beside the general parser.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/ContentJson.hpp"

namespace {

bool same(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_number_float())
        return a.get<double>() == b.get<double>() && std::signbit(a.get<double>()) == std::signbit(b.get<double>());
    if (a.is_array() || a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if ((a.is_object() && i.key() != j.key()) || !same(*i, *j)) return false;
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json out;
    std::string error;
    bool ok = engine::parseContentJson(text, "fuzz.json", out, error);
    if (!ok && error.find("fuzz.json") == std::string::npos) __builtin_trap();  // a refusal names the file
    if (ok) {
        nlohmann::json general;
        try {
            general = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception&) {
            __builtin_trap();  // taken, where the general parser refuses the text
        }
        if (!same(out, general)) __builtin_trap();
    }
    return 0;
}
