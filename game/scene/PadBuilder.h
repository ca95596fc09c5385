#pragma once
// A punch pad as the arena has it: the pad on the floor and, at its own place, the machine it
// fires: a base and a fist on a spring that punches along the layout's heading. The arena and
// every test that needs a pad or a puncher build it here. Every size comes from the layout.

#include "scene/LevelLayout.h"

#include <string>

namespace host {
class Scene;
class Transform;
} // namespace host
class PunchButton;

namespace PadBuilder {

// The pad on `padPlace` (moved to its raised height; its area and look stay on the floor at the
// layout's pad position), the machine "<machineName>" under `machines` at the puncher's place.
PunchButton& Build(host::Scene& scene, host::Transform& padPlace, host::Transform& machines,
                   const std::string& machineName, const LevelLayout::PunchPad& pad,
                   const LevelLayout::HazardShapes::PunchPad& shape);

} // namespace PadBuilder
