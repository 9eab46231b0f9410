/*
 * Keeps the settings in memory as a sorted map and treats the file as a copy of it. Construction
 * and reload() fill the map through parse(), and the getters read the map alone. A setter or
 * deletion that goes ahead edits the map and calls changed(), which saves at once or, inside a
 * batch, marks the map dirty for the outermost endBatch(). save() turns the whole map into text
 * and hands it to the background writer.
 */
#include "engine/storage/Settings.hpp"

#include <cfloat>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/storage/BackgroundWriter.hpp"
#include "engine/storage/Platform.hpp"
#include "engine/storage/Reporter.hpp"

namespace engine {

namespace {
constexpr std::size_t kMaxSettingsSize = 1u << 20;
}

Settings::Settings(std::filesystem::path file, Reporter& log, BackgroundWriter& writer)
    : file_(std::move(file)), log_(log), writer_(writer) {
    reload();
}

void Settings::reload() {
    // Cleared first, so the early returns below and in parse() leave an empty map instead of
    // values from the previous read.
    values_.clear();
    // A queued write is newer than the file; reading the disk here would bring back values already
    // replaced.
    if (auto queued = writer_.pending(file_)) {
        parse(*queued);
        return;
    }
    std::string text, reason;
    switch (readRegularFile(file_, text, kMaxSettingsSize, reason)) {
        case ReadResult::Missing: return;
        case ReadResult::Refused:
            log_.warning("settings: cannot read " + file_.string() + " (" + reason + "); starting with no stored settings");
            return;
        case ReadResult::Ok: parse(text); return;
    }
}

void Settings::parse(const std::string& text) {
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log_.warning("settings: " + file_.string() + " is not a settings file; starting with no stored settings");
        return;
    }
    auto refuse = [&](const std::string& key, const nlohmann::json& v) {
        log_.warning("settings: " + file_.string() + ": \"" + key + "\" holds " + v.dump() +
                     ", which is out of range; the key is ignored");
    };
    // Each value is {"float": 0.5}, {"int": 1} or {"string": "x"}; anything else is skipped.
    for (auto& [key, v] : j.items()) {
        if (!v.is_object() || v.size() != 1) continue;
        if (v.contains("float") && v["float"].is_number()) {
            double d = v["float"].get<double>();
            // 1e39 would read as an infinity, which the next save cannot even write.
            if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) refuse(key, v["float"]);
            else values_[key] = float(d);
        } else if (v.contains("int") && v["int"].is_number_integer()) {
            auto& n = v["int"];
            // The parser stores non-negative integers as unsigned, so they are compared as
            // unsigned: 18446744073709551615 read as int64_t would become -1 and pass. 3000000000
            // fails against INT_MAX, while -5 takes the signed branch and fits.
            bool fits = n.is_number_unsigned() ? n.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                                               : n.get<std::int64_t>() >= INT_MIN && n.get<std::int64_t>() <= INT_MAX;
            if (!fits) refuse(key, n);
            else values_[key] = int(n.get<std::int64_t>());
        } else if (v.contains("string") && v["string"].is_string()) {
            values_[key] = v["string"].get<std::string>();
        }
    }
}

bool Settings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

float Settings::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    // A stored int is accepted here, so 3 reads as 3.0f. getInt() does not convert the other way:
    // a stored float gives its fallback.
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
    // nlohmann writes NaN and infinities as null, which parse() would skip, so the key would be
    // lost on the next reload.
    if (!std::isfinite(value)) {
        log_.error("settings: \"" + std::string(key) + "\" cannot be set to " + std::to_string(value) +
                   "; it keeps its stored value");
        return;
    }
    values_[std::string(key)] = value;
    changed();
}
void Settings::setInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    changed();
}
void Settings::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    changed();
}
void Settings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changed();
}
void Settings::deleteAll() {
    values_.clear();
    changed();
}

void Settings::changed() {
    if (batchDepth_ > 0) dirty_ = true;
    else save();
}

void Settings::endBatch() {
    // The first test makes an unmatched call do nothing. With two nested batches the depth goes 2,
    // 1, 0, and only the last step can write.
    if (batchDepth_ > 0 && --batchDepth_ == 0 && dirty_) save();
}

void Settings::save() {
    dirty_ = false;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* f = std::get_if<float>(&v)) j[k] = {{"float", *f}};
        else if (auto* i = std::get_if<int>(&v)) j[k] = {{"int", *i}};
        else j[k] = {{"string", std::get<std::string>(v)}};
    }
    writer_.write(file_, j.dump(2) + "\n");
}

}  // namespace engine
