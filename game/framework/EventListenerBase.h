#pragma once
// The mark every subscriber of the event bus carries. A subscriber that goes away leaves every
// list it is on, so the bus never calls into a destroyed object.

namespace QVEngine::Scripts::Managers::Helpers {

class EventListenerBase {
public:
    EventListenerBase() = default;
    EventListenerBase(const EventListenerBase&) {}
    EventListenerBase& operator=(const EventListenerBase&) { return *this; }
    virtual ~EventListenerBase();
};

} // namespace QVEngine::Scripts::Managers::Helpers
