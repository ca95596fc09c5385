#pragma once
// The arrow keys and a game controller's left stick steer the player's runner as a finger would:
// while they are held on the playing screen, one virtual finger is held at a fixed point on no
// button and moved from it in their direction, so the joystick, the autopilot's drags and a
// replay all see the same touches. W, A, S and D steer nothing (S and W are screenshot keys).
// Called once before each frame by whatever feeds input (the window's loop, a test), never in a
// replay, which plays the finger's recorded touches instead.

#include "host/core/Math.h"
#include "host/core/VirtualFinger.h"

class KeySteering {
public:
    static constexpr float DeadZone = 0.2f; // of the stick's travel
    static constexpr float Reach = 0.06f;   // of the screen's shorter side: the finger's offset

    void Act();

    bool FingerDown() const { return _finger.IsDown(); }
    host::Vector2 FingerPosition() const { return _finger.Position(); }
    // Where the finger is held: low in the middle of the screen, moved aside from the player's
    // runner so the joystick's ring never sits on it.
    static host::Vector2 RestPoint();

private:
    host::VirtualFinger _finger;
    host::Vector2 _rest;
};
