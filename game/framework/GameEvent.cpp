/*
 * Renames the one reused event and sends it through the bus.
 */
#include "framework/GameEvent.h"

#include "framework/EventManager.h"

namespace QVEngine::Scripts::Managers::Helpers {

const host::RunLocal<GameEvent, GameEvent> GameEvent::e;

void GameEvent::Trigger(std::string newName) {
    e->EventName = std::move(newName);
    // Passed by value: a listener that triggers again leaves the name being delivered unchanged.
    EventManager::TriggerEvent<GameEvent>(*e);
}

} // namespace QVEngine::Scripts::Managers::Helpers
