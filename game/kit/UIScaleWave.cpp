/*
 * Computes the scale afresh from the game clock, overwriting whatever local scale the object had.
 */
#include "kit/UIScaleWave.h"

#include "host/core/Math.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"

#include <cmath>

namespace Quokka::Visual {

void UIScaleWave::OnUpdate() {
    // With _amount at 0.3 the scale runs between 0.7 and 1.3.
    const float s = 1 + _amount * std::sin(host::Time::TimeSinceStart() * _speed);
    GetTransform().SetLocalScale(host::Vector3::one() * s);
}

} // namespace Quokka::Visual
