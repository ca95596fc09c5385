#pragma once
// The sandbox's capsule: walks with the "Horizontal" and "Vertical" axes (arrows, WASD, a stick),
// kept inside the walls, facing where it goes.

#include "host/core/Component.h"

class SandboxRunner final : public host::Component {
public:
    float speed = 4;     // units per second
    float halfArena = 8; // the walls' inner edge from the centre

    void OnUpdate() override;
};
