#pragma once
// A developer's test object: writes one line to the debug log when it first runs, and another
// every `repeatSeconds` of game time if that is above zero. Handy for checking a scene loads.
#include <string>

#include "engine/core/Component.hpp"

namespace game {

class LogOnStart : public engine::Component {
public:
    std::string message = "LogOnStart";
    float repeatSeconds = 0;
    int timesLogged = 0;

    void start() override;
    void logNow();

    static void describe(engine::TypeBuilder<LogOnStart>& type);

private:
    engine::Routine Repeat();
};

}  // namespace game
