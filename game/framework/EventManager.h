#pragma once
// A typed publish-and-subscribe bus: triggering a value calls every subscriber of its type, in the
// order they subscribed. Game thread only.

#include "framework/IEventListener.h"

#include <algorithm>
#include <map>
#include <typeindex>
#include <vector>

namespace QVEngine::Scripts::Managers::Helpers {

class EventManager {
public:
    template <class T> static void AddListener(IEventListener<T>* listener) {
        auto& list = Subscribers()[std::type_index(typeid(T))];
        if (SubscriptionExists(typeid(T), listener)) return; // never held twice for one type
        list.push_back(listener);
    }

    template <class T> static void RemoveListener(IEventListener<T>* listener) {
        auto it = Subscribers().find(std::type_index(typeid(T)));
        if (it == Subscribers().end()) return;
        auto& list = it->second;
        if (auto at = std::find(list.begin(), list.end(), static_cast<EventListenerBase*>(listener));
            at != list.end())
            list.erase(at);
    }

    // A type nobody ever subscribed to delivers nothing.
    template <class T> static void TriggerEvent(T newEvent) {
        auto it = Subscribers().find(std::type_index(typeid(T)));
        if (it == Subscribers().end()) return;
        // By index with the count read afresh: a subscriber may add or remove listeners meanwhile.
        for (size_t i = 0; i < it->second.size(); ++i)
            if (auto* l = dynamic_cast<IEventListener<T>*>(it->second[i])) l->OnGameEvent(newEvent);
    }

    static bool SubscriptionExists(std::type_index type, const EventListenerBase* receiver);

    // Called when a subscriber goes away.
    static void RemoveEverywhere(const EventListenerBase* listener);

private:
    static std::map<std::type_index, std::vector<EventListenerBase*>>& Subscribers();
};

} // namespace QVEngine::Scripts::Managers::Helpers
