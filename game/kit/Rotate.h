#pragma once
// A constant spin about the object's own axes.

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace Quokka::Visual {

class Rotate : public host::Component {
public:
    float speed = 1;
    host::Vector3 eulerAngles; // degrees per second per unit of speed

    void OnUpdate() override;
};

} // namespace Quokka::Visual
