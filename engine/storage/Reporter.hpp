#pragma once
// Where storage tells what it did and what went wrong. Storage sits below the engine's core, so
// it reports through this small interface; the engine's log is the one that takes it.
#include <string_view>

namespace engine {

class Reporter {
public:
    virtual void info(std::string_view text) = 0;
    virtual void warning(std::string_view text) = 0;
    virtual void error(std::string_view text) = 0;

protected:
    ~Reporter() = default;
};

}  // namespace engine
