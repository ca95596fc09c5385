/*
 * Turns one recorded event into the matching call on Input, Screen or Application, chosen by its
 * kind. The event's fields are shared between kinds: position.x also carries an axis value or a
 * dpi, and down also carries the paused state.
 */
#include "host/platform/InputPlayback.h"

#include "host/core/Application.h"
#include "host/core/Input.h"
#include "host/core/Scene.h"
#include "host/render/Screen.h"

namespace host {

void InputPlayback::Apply(const InputEvent& e, Scene* scene) {
    switch (e.kind) {
    case InputEvent::Kind::Pointer:
        Input::SetPointer(e.index, e.down);
        break;
    case InputEvent::Kind::PointerPosition:
        Input::SetPointerPosition(e.position);
        break;
    case InputEvent::Kind::Key:
        Input::SetKey(static_cast<Key>(e.index), e.down);
        break;
    case InputEvent::Kind::Axis:
        // Index 0 is the horizontal axis; any other index falls to the vertical one.
        Input::SetAxisOverride(e.index == 0 ? "Horizontal" : "Vertical", e.position.x);
        break;
    case InputEvent::Kind::Touch:
        Input::SetTouch(e.index, e.position, e.down);
        break;
    case InputEvent::Kind::ControllerButton:
        Input::SetControllerButton(e.index, e.down);
        break;
    case InputEvent::Kind::Text:
        Input::AddText(e.text);
        break;
    case InputEvent::Kind::ScreenSize:
        Screen::SetSize(e.width, e.height);
        break;
    case InputEvent::Kind::ScreenDpi:
        Screen::SetDpi(e.position.x);
        break;
    case InputEvent::Kind::Pause:
        Application::SetPaused(e.down);
        // The application's state is already set when the scene is told; without a scene only that
        // state changes.
        if (scene) scene->SendApplicationPause(e.down);
        break;
    }
}

} // namespace host
