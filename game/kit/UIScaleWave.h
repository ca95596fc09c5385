#pragma once
// A breathing scale: 1 + _amount x sin(game time x _speed) on all three axes.

#include "host/core/Component.h"

namespace Quokka::Visual {

class UIScaleWave : public host::Component {
public:
    float _speed = 1.0f; // radians per second
    float _amount = 0.3f;

    void OnUpdate() override;
};

} // namespace Quokka::Visual
