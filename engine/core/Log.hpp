#pragma once
// The debug log. Every line is echoed to standard error unless told otherwise, and optionally
// appended to a file; the most recent lines are also kept in memory, where tests and automation
// scripts read them back. A long run keeps only a bounded tail, so memory stays flat.
#include <cstddef>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "engine/storage/Reporter.hpp"

namespace engine {

class Log final : public Reporter {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    /// The tail kept in memory: at most this many lines, this many bytes of text, and this many
    /// bytes of one line (a longer line is kept cut, whole in the echo and the file).
    static constexpr std::size_t kMaxLines = 10000;
    static constexpr std::size_t kMaxBytes = 1u << 20;
    static constexpr std::size_t kMaxLineBytes = 16u << 10;

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) override { write(Level::Info, text); }
    void warning(std::string_view text) override { write(Level::Warning, text); }
    void error(std::string_view text) override { write(Level::Error, text); }
    void write(Level level, std::string_view text);

    /// The kept lines, oldest first.
    const std::deque<Line>& lines() const { return lines_; }
    /// True when some kept line contains `text`.
    bool contains(std::string_view text) const;
    /// How many lines were written so far, kept or not: a reader that looked once asks about
    /// the newer lines only.
    std::size_t written() const { return written_; }
    /// True when some kept line among those written after the first `since` contains `text`.
    bool containsSince(std::string_view text, std::size_t since) const;
    /// Number of kept lines that contain `text`.
    int count(std::string_view text) const;
    void clear() {
        lines_.clear();
        bytes_ = 0;
    }

    void setEcho(bool echo) { echo_ = echo; }
    /// Also appends every line to `path`. Returns false if the file cannot be opened.
    bool openFile(const std::string& path);

private:
    std::deque<Line> lines_;
    std::size_t bytes_ = 0;  // text held by lines_
    std::size_t written_ = 0;
    bool echo_ = true;
    std::FILE* file_ = nullptr;
};

}  // namespace engine
