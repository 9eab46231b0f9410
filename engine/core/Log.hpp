#pragma once
// The debug log. Every line is kept (tests and automation scripts read them back), echoed to
// standard error unless told otherwise, and optionally appended to a file.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) { write(Level::Info, text); }
    void warning(std::string_view text) { write(Level::Warning, text); }
    void error(std::string_view text) { write(Level::Error, text); }
    void write(Level level, std::string_view text);

    const std::vector<Line>& lines() const { return lines_; }
    /// True when some line contains `text`.
    bool contains(std::string_view text) const;
    /// Number of lines that contain `text`.
    int count(std::string_view text) const;
    void clear() { lines_.clear(); }

    void setEcho(bool echo) { echo_ = echo; }
    /// Also appends every line to `path`. Returns false if the file cannot be opened.
    bool openFile(const std::string& path);

private:
    std::vector<Line> lines_;
    bool echo_ = true;
    std::FILE* file_ = nullptr;
};

}  // namespace engine
