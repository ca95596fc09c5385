/*
 * Scales the turn by frame time, so the spin rate doesn't follow the frame rate.
 */
#include "kit/Rotate.h"

#include "host/core/Time.h"
#include "host/core/Transform.h"

namespace Quokka::Visual {

void Rotate::OnUpdate() {
    GetTransform().Rotate(eulerAngles * (speed * host::Time::DeltaTime()), host::Space::Self);
}

} // namespace Quokka::Visual
