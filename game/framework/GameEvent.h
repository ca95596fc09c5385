#pragma once

#include <string>

namespace QVEngine::Scripts::Managers::Helpers {

// A named event.
struct GameEvent {
    std::string EventName;

    GameEvent() = default;
    explicit GameEvent(std::string newName) : EventName(std::move(newName)) {}

    static GameEvent e; // the one value Trigger reuses
    static void Trigger(std::string newName);
};

} // namespace QVEngine::Scripts::Managers::Helpers
