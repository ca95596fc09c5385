#pragma once
// A pressable element: its actions run when the pointer goes down and comes up over it.

#include "host/ui/Selectable.h"
#include "host/ui/UiEvent.h"

namespace host {

class Button final : public Selectable {
public:
    Button() = default;
    Button(const Button&) = default;

    // Wired by the scene builder; run in the interface's pointer phase, before this frame's updates.
    UiEvent<>& OnClickEvent() { return _onClick; }
    long ClickCount() const { return _clicks; }
    // Runs the actions as a press would (when interactable).
    void Press();

protected:
    void OnClick() override;

private:
    UiEvent<> _onClick;
    long _clicks = 0;
};

} // namespace host
