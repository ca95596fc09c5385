#include "host/core/InputEvent.h"

#include <utility>

namespace host {

namespace {
std::function<void(const InputEvent&)>& Listener() {
    static std::function<void(const InputEvent&)> listener;
    return listener;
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
