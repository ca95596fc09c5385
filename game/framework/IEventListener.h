#pragma once

#include "framework/EventListenerBase.h"

namespace QVEngine::Scripts::Managers::Helpers {

// Receives the events of type T; each call gets its own copy of the value.
template <class T> class IEventListener : public virtual EventListenerBase {
public:
    virtual void OnGameEvent(T eventType) = 0;
};

} // namespace QVEngine::Scripts::Managers::Helpers
