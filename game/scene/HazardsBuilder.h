#pragma once
// Builds the arena's hazards on the places the level builder marked: the pushable obstacles, the
// glass panes and their shards, the laser with its button and beam, the water and the punch pads
// with their fists, and lists them in the level manager (Obstacles, Glasses, Laser; the pads as
// level parts) for the start screen to reset. A pane, the laser and a pad are built by their own
// builders (PaneBuilder, BeamBuilder, PadBuilder); every place, size and force comes from the layout.
//
// Runs while the scene is loading, after the level builder and before the nav mesh is built: the
// water and the punchers' bases are cut out of it, the obstacles carry run-time obstacles.

#include "scene/LevelBuilder.h"

class LevelManager;
class ObstaclePrefab;
class PunchButton;
class Sea;

// What the level manager's fields do not name.
struct HazardsBuild {
    std::vector<host::Ref<PunchButton>> punchPads; // the layout's order
};

namespace HazardsBuilder {

HazardsBuild Build(host::Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
                   LevelManager& levels);

// One pushable obstacle on layer "GameCube": its body is `place` itself.
ObstaclePrefab& Obstacle(host::Scene& scene, host::Transform& place, const LevelLayout::Obstacle& obstacle);
// One body of water with its surface at `place`, cut out of the nav mesh unless it has a way in.
Sea& Water(host::Scene& scene, host::Transform& place, const LevelLayout::Water& water,
           const LevelLayout::HazardShapes::Water& shape);
// The group under `parent` that holds the punch pads' machines: cut out of the nav mesh.
host::Transform& Punchers(host::Scene& scene, host::Transform& parent);

} // namespace HazardsBuilder
