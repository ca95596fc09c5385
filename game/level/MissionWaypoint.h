#pragma once
// A simpler marker: keeps an image over a target and inside the screen, on the opposite side
// when the target is behind this object.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/ui/Image.h"

class MissionWaypoint : public host::Component {
public:
    // Set in the scene.
    host::Ref<host::Image> img;
    host::Ref<host::Transform> target;
    host::Vector3 offset; // added to the target's position before it is projected

    void OnUpdate() override;
};
