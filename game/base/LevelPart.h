#pragma once
// A part of the arena that keeps state of its own for one attempt and is none of the start
// screen's own resets: a coin picked up, a punch pad fired. The builder registers each with the
// level manager, and entering the start screen resets them all through LevelManager::ResetParts.
// A part that must wait for something else to come back (a pad for the obstacles lying on it)
// times that wait itself.

#include "host/core/Component.h"

class LevelPart : public host::Component {
public:
    // The start screen is being entered: put the part as a new attempt finds it. Runs inside the
    // start screen's set-up, after the runners are closed and placed.
    virtual void ResetForAttempt() = 0;
};
