#include "engine/core/Log.hpp"

#include <algorithm>

namespace engine {

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::write(Level level, std::string_view text) {
    // The log is for people and tests, not an event store: the oldest lines make room.
    std::string_view kept = text.substr(0, kMaxLineBytes);
    while (!lines_.empty() && (lines_.size() >= kMaxLines || bytes_ + kept.size() > kMaxBytes)) {
        bytes_ -= lines_.front().text.size();
        lines_.pop_front();
    }
    lines_.push_back({level, std::string(kept)});
    ++written_;
    bytes_ += kept.size();
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    if (echo_) std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix, int(text.size()), text.data());
        std::fflush(file_);
    }
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool Log::containsSince(std::string_view text, std::size_t since) const {
    // The newest lines are the last ones kept (or fewer, when the log was cleared since).
    const std::size_t newer = std::min(lines_.size(), since < written_ ? written_ - since : 0);
    for (auto it = lines_.end() - std::ptrdiff_t(newer); it != lines_.end(); ++it)
        if (it->text.find(text) != std::string::npos) return true;
    return false;
}

int Log::count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

bool Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

}  // namespace engine
