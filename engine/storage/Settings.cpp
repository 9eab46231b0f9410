#include "engine/storage/Settings.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/storage/Platform.hpp"

namespace engine {

Settings::Settings(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) { reload(); }

void Settings::reload() {
    values_.clear();
    std::string text;
    if (!std::filesystem::exists(file_)) return;
    if (!readFile(file_, text, 1u << 20)) {
        log_.warning("settings: cannot read " + file_.string() + "; starting with no stored settings");
        return;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log_.warning("settings: " + file_.string() + " is not a settings file; starting with no stored settings");
        return;
    }
    // Each value is {"float": 0.5}, {"int": 1} or {"string": "x"}; anything else is skipped.
    for (auto& [key, v] : j.items()) {
        if (!v.is_object() || v.size() != 1) continue;
        if (v.contains("float") && v["float"].is_number()) values_[key] = v["float"].get<float>();
        else if (v.contains("int") && v["int"].is_number_integer()) values_[key] = v["int"].get<int>();
        else if (v.contains("string") && v["string"].is_string()) values_[key] = v["string"].get<std::string>();
    }
}

bool Settings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

float Settings::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    if (auto* i = std::get_if<int>(&it->second)) return float(*i);
    return fallback;
}

int Settings::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(fallback);
}

void Settings::setFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
    save();
}
void Settings::setInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    save();
}
void Settings::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    save();
}
void Settings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    save();
}
void Settings::deleteAll() {
    values_.clear();
    save();
}

void Settings::save() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* f = std::get_if<float>(&v)) j[k] = {{"float", *f}};
        else if (auto* i = std::get_if<int>(&v)) j[k] = {{"int", *i}};
        else j[k] = {{"string", std::get<std::string>(v)}};
    }
    std::string error;
    if (!writeFileAtomically(file_, j.dump(2) + "\n", error)) log_.error("settings: " + error);
}

}  // namespace engine
