#pragma once
// The base of the elements a pointer acts on (buttons, input fields). The interface delivers a
// press to the topmost element under the pointer; the element tints its target graphic by state.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/ui/Graphic.h"

namespace host {

class Selectable : public Component {
public:
    enum class State { Normal, Pressed, Disabled };

    // Its own flag; IsInteractable() also asks the canvas groups above it.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool IsInteractable() const;

    // The graphic tinted by state; the object's own graphic when not set.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g) { _targetGraphic = g; }

    Color NormalColor() const { return _normalColor; }
    Color PressedColor() const { return _pressedColor; }
    Color DisabledColor() const { return _disabledColor; }
    void SetColors(Color normal, Color pressed, Color disabled);

    State CurrentState() const { return _run->state; }
    bool IsPressed() const { return _run->pointerDown && _run->pointerInside; }

    // --- Called by the interface in the AfterInput phase. ---
    // The pointer went down over this element (it was the topmost target and interactable).
    virtual void OnPointerDown(Vector2 screenPoint);
    // While pressed: whether the pointer is still over this element.
    virtual void OnPointerMove(bool inside) { _run->pointerInside = inside; }
    // Release; `click` when it came up over the element it went down on and that is still interactable.
    virtual void OnPointerUp(bool click);
    // Once a frame after the pointer's events: the tint follows the state.
    void RefreshState();

    void OnDisable() override;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;
    virtual void OnClick() {}

private:
    Ref<Graphic> _targetGraphic;
    bool _interactable = true;
    Color _normalColor = Color::white();
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    struct Run {
        bool pointerDown = false;
        bool pointerInside = false;
        State state = State::Normal;
    };
    Fresh<Run> _run;
};

} // namespace host
