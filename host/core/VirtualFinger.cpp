#include "host/core/VirtualFinger.h"

#include "host/core/Input.h"

namespace host {

// The order is the recordings' own: position, touch, then the button, so that the frame that
// latches a press already sees the finger where it pressed.
void VirtualFinger::Down(Vector2 at) {
    _at = at;
    _down = true;
    if (_id == 0) Input::SetPointerPosition(at);
    Input::SetTouch(_id, at, true);
    if (_id == 0) Input::SetPointer(0, true);
}

void VirtualFinger::MoveTo(Vector2 to) {
    _at = to;
    if (_id == 0) Input::SetPointerPosition(to);
    Input::SetTouch(_id, to, true);
}

void VirtualFinger::Up() {
    _down = false;
    if (_id == 0) Input::SetPointer(0, false);
    Input::SetTouch(_id, _at, false);
}

} // namespace host
