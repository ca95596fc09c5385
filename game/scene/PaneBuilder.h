#pragma once
// One glass pane as the arena has it: the pane standing at its place, its shards filling it as a
// grid in a group that is off until it breaks, and the glint on both faces. The arena and every
// test that needs a pane build it here. Every size comes from the layout.

#include "scene/LevelLayout.h"

namespace host {
class Scene;
class Transform;
} // namespace host
class Glass;

namespace PaneBuilder {

// On `place`, the pane's centre, its face across the place's x; `size.z` is its thickness.
Glass& Build(host::Scene& scene, host::Transform& place, host::Vector3 size,
             const LevelLayout::GlassShards& shards, const LevelLayout::HazardShapes::Glass& shape);

} // namespace PaneBuilder
