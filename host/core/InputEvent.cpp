/*
 * Keeps a single listener in the current Runtime and calls it directly, within InputEvent::Notify,
 * for each event; setting an empty function turns listening off and events are then dropped.
 */
#include "host/core/InputEvent.h"

#include "host/core/Runtime.h"

#include <utility>

namespace host {

namespace {
struct ListenerPart {
    std::function<void(const InputEvent&)> listener;
};
std::function<void(const InputEvent&)>& Listener() {
    return Runtime::Current().Part<ListenerPart>().listener;
}
} // namespace

void InputEvent::SetListener(std::function<void(const InputEvent&)> listener) {
    Listener() = std::move(listener);
}

bool InputEvent::Listening() {
    return static_cast<bool>(Listener());
}

void InputEvent::Notify(const InputEvent& event) {
    if (Listener()) Listener()(event);
}

} // namespace host
