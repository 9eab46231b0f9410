#pragma once
// Stored settings: string keys to a float, an int or a string, kept in one file of the data
// folder and written whenever a value changes (through the background writer, so the frame never
// waits for the disk). Changes made inside a batch (the engine makes each frame one) reach the
// file in one write. A missing file means no keys; an unreadable one also means no keys and is
// reported once, and is not overwritten until a value is set. Numbers must be finite: a value
// that is not (or does not fit a float) is refused when read and when set.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Reporter;
class BackgroundWriter;

class Settings {
public:
    Settings(std::filesystem::path file, Reporter& log, BackgroundWriter& writer);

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
    /// Reads the file again (a restart, as far as settings go). Sees what was set before even
    /// while it still waits to be written.
    void reload();

    /// Holds writes until the matching `endBatch`, then writes once if anything changed.
    void beginBatch() { ++batchDepth_; }
    void endBatch();
    /// A batch for the lifetime of a scope.
    class Batch {
    public:
        explicit Batch(Settings& settings) : settings_(settings) { settings_.beginBatch(); }
        ~Batch() { settings_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Settings& settings_;
    };

private:
    using Entry = std::variant<float, int, std::string>;
    void changed();
    void save();
    void parse(const std::string& text);
    std::filesystem::path file_;
    Reporter& log_;
    BackgroundWriter& writer_;
    std::map<std::string, Entry, std::less<>> values_;
    int batchDepth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
