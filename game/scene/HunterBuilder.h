#pragma once
// The monster as the arena has it: inactive until the start screen lets it in, walked by its
// agent, killing what its touch reaches, with its zone as a child and its figure. No Rigidbody:
// its colliders are static ones the agent moves, and the zone's reports stay the zone's own. The
// arena and the tests that need a monster build it here.

#include "scene/LevelLayout.h"

namespace host {
class Scene;
class Transform;
} // namespace host
class HunterAnimationController;

namespace HunterBuilder {

// "Hunter" under `parent`, standing at `start`.
HunterAnimationController& Build(host::Scene& scene, host::Transform& parent,
                                 const LevelLayout::Hunter& hunter, host::Vector3 start);

} // namespace HunterBuilder
