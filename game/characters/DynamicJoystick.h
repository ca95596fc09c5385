#pragma once
// The floating joystick that steers the player's runner: only the direction it publishes, which the
// runner reads while the pointer is held. Zero, or of length 1 with y = 0.

#include "host/core/Component.h"
#include "host/core/Math.h"

class DynamicJoystick : public host::Component {
public:
    host::Vector3 MoveVector() const { return _moveVector; }
    void SetMoveVector(host::Vector3 moveVector) { _moveVector = moveVector; }

private:
    host::Vector3 _moveVector;
};
