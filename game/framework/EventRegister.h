/*
 * Forwards a listener's subscribe and unsubscribe calls to EventManager, where the event type T
 * picks the list; it holds no state of its own.
 */
#pragma once

#include "framework/EventManager.h"

namespace QVEngine::Scripts::Managers::Helpers {

// Shorthands for a listener subscribing itself.
class EventRegister {
public:
    template <class T> static void EventStartListening(IEventListener<T>* caller) {
        EventManager::AddListener<T>(caller);
    }
    template <class T> static void EventStopListening(IEventListener<T>* caller) {
        EventManager::RemoveListener<T>(caller);
    }
};

} // namespace QVEngine::Scripts::Managers::Helpers
