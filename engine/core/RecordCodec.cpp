/*
 * The parts of record loading and printing that don't depend on the record's type; the caller's
 * callback does the actual storing.
 */
#include "engine/core/RecordCodec.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.hpp"
#include "engine/core/Value.hpp"

namespace engine {

void loadRecord(const Json& j, LoadContext& ctx, const std::vector<std::string>& known,
                const std::function<bool(std::string_view key, const Json& value)>& member) {
    std::string keys;
    // Builds the quoted list for both error messages: speaker and words become "speaker", "words".
    for (const std::string& k : known) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
    if (!j.is_object()) ctx.fail("expected an object with " + keys);
    // Members are stored as they are met, so those before an unknown key have already been loaded.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!member(it.key(), it.value())) ctx.fail("unknown member \"" + it.key() + "\" (one of: " + keys + ")");
}

std::string recordToString(const std::vector<std::pair<std::string, Value>>& members) {
    std::string s = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i) s += ", ";
        const Value& v = members[i].second;
        // Text is shown bare, without passing through toString.
        s += members[i].first + ": " + (std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : toString(v));
    }
    return s + "}";
}

}  // namespace engine
