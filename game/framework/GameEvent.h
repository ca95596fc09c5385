#pragma once

#include "host/core/RunLocal.h"

#include <string>

namespace QVEngine::Scripts::Managers::Helpers {

// A named event.
struct GameEvent {
    std::string EventName;

    GameEvent() = default;
    explicit GameEvent(std::string newName) : EventName(std::move(newName)) {}

    static const host::RunLocal<GameEvent, GameEvent> e; // the one value Trigger reuses, the run's own
    static void Trigger(std::string newName);
};

} // namespace QVEngine::Scripts::Managers::Helpers
