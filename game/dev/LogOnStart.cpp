/*
 * Sends each line through logNow, whether start(), the repeating routine or a by-name call asks
 * for it, so timesLogged counts them all.
 */
#include "game/dev/LogOnStart.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(LogOnStart)

void LogOnStart::describe(engine::TypeBuilder<LogOnStart>& type) {
    type.field("message", &LogOnStart::message)
        .field("repeatSeconds", &LogOnStart::repeatSeconds)
        .field("timesLogged", &LogOnStart::timesLogged)
        .operation("logNow", &LogOnStart::logNow);
}

void LogOnStart::start() {
    logNow();
    if (repeatSeconds > 0) startRoutine(Repeat());
}

void LogOnStart::logNow() {
    engine().log().info(message);
    ++timesLogged;
}

engine::Routine LogOnStart::Repeat() {
    while (true) {
        // The wait comes first because start() has already logged once: with 2 seconds, lines come
        // at about 0, 2 and 4.
        co_await engine::seconds(repeatSeconds);
        logNow();
    }
}

}  // namespace game
