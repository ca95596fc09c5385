#pragma once
// One runner, the player's or a bot. Only the flags that the shot judgement reads live here yet;
// the runner's movement, death and reset arrive with the characters subsystem.

#include "host/core/Component.h"

class Player : public host::Component {
public:
    bool IsAlive = false;  // inside the live camera's view and not dead
    bool IsPlayer = false; // the player's own runner (Players[0])
};
