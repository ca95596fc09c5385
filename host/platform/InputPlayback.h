#pragma once
// Feeds a recorded InputEvent back to the game the way its source did: the input's feeding side,
// the screen's size, the pause moment (sent to the scene at once, as the window sends it).

#include "host/core/InputEvent.h"

namespace host {

class Scene;

class InputPlayback {
public:
    static void Apply(const InputEvent& event, Scene* scene);
};

} // namespace host
