/*
 * Holds the current runtime's subscriber lists, keyed by event type, and takes a listener off them
 * all when it is destroyed.
 */
#include "framework/EventManager.h"

#include "host/core/Runtime.h"

namespace QVEngine::Scripts::Managers::Helpers {

std::map<std::type_index, std::vector<EventListenerBase*>>& EventManager::Subscribers() {
    struct Bus {
        std::map<std::type_index, std::vector<EventListenerBase*>> subscribers;
    };
    return host::Runtime::Current().Part<Bus>().subscribers;
}

bool EventManager::SubscriptionExists(std::type_index type, const EventListenerBase* receiver) {
    auto it = Subscribers().find(type);
    if (it == Subscribers().end()) return false;
    return std::find(it->second.begin(), it->second.end(), receiver) != it->second.end();
}

void EventManager::RemoveEverywhere(const EventListenerBase* listener) {
    // Emptied lists keep their map entry, so a TriggerEvent under way still holds a valid
    // iterator.
    for (auto& [type, list] : Subscribers())
        std::erase(list, listener);
}

// The derived parts are already destroyed here, so the pointer is only compared.
EventListenerBase::~EventListenerBase() {
    EventManager::RemoveEverywhere(this);
}

} // namespace QVEngine::Scripts::Managers::Helpers
