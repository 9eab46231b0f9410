#pragma once
// Stored settings: string keys to a float, an int or a string, kept in one file of the data
// folder and written whenever a value changes. A missing file means no keys; an unreadable one
// also means no keys and is reported once, and is not overwritten until a value is set.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

class Settings {
public:
    Settings(std::filesystem::path file, Log& log);

    bool hasKey(std::string_view key) const;
    float getFloat(std::string_view key, float fallback = 0) const;
    int getInt(std::string_view key, int fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    void setFloat(std::string_view key, float value);
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    const std::filesystem::path& file() const { return file_; }
    /// Reads the file again (a restart, as far as settings go).
    void reload();

private:
    using Entry = std::variant<float, int, std::string>;
    void save();
    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, Entry, std::less<>> values_;
};

}  // namespace engine
