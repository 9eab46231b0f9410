#include "engine/core/Log.hpp"

namespace engine {

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::write(Level level, std::string_view text) {
    // The log is for people and tests, not an event store: keep memory bounded on long runs.
    if (lines_.size() >= 200000) lines_.erase(lines_.begin(), lines_.begin() + 100000);
    lines_.push_back({level, std::string(text)});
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
