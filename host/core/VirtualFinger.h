#pragma once
// One finger on the screen that code moves: down at a pixel, moved, lifted, turned into the
// events a window would feed through Input. The autopilot, the tests' World, the replay bench and
// the keys that steer all touch the screen through one, so every source sends the same events in
// the same order and a recording of one replays as any other. Finger 0 is also the pointer (the
// first finger presses the left button); the others are touches only.

#include "host/core/Math.h"

namespace host {

class VirtualFinger {
public:
    explicit VirtualFinger(int id = 0) : _id(id) {}

    // Each applies at the next latch (the start of the next frame).
    void Down(Vector2 at);
    void MoveTo(Vector2 to);
    // Lifts where the finger last was; lifting a finger that is up sends the lift again (harmless).
    void Up();

    bool IsDown() const { return _down; }
    Vector2 Position() const { return _at; }
    int Id() const { return _id; }

private:
    int _id;
    bool _down = false;
    Vector2 _at;
};

} // namespace host
