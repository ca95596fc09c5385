/*
 * Counts each click before running its actions, so they see the new count.
 */
#include "host/ui/Button.h"

namespace host {

void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) OnClick();
}

void Button::OnClick() {
    ++_clicks;
    _onClick.Invoke();
}

} // namespace host
