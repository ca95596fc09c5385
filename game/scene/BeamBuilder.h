#pragma once
// The laser as the arena has it: the button's place holds the pressure area and the Laser, the top
// that sinks is its child; the beam, off until the button has sunk, kills on layer "Laser" between
// two posts. The arena and every test that needs a laser build it here. Every size comes from the
// layout.

#include "scene/LevelLayout.h"

namespace host {
class Scene;
class Transform;
} // namespace host
class Laser;

namespace BeamBuilder {

// The button on `buttonPlace` (the centre of its top, on the floor), the beam on `beamPlace` (its
// centre, running along the place's x).
Laser& Build(host::Scene& scene, host::Transform& buttonPlace, host::Transform& beamPlace,
             const LevelLayout::Laser& laser, const LevelLayout::HazardShapes::Laser& shape);

} // namespace BeamBuilder
