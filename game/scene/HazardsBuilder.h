#pragma once
// Builds the arena's hazards on the places the level builder marked: the pushable obstacles, the
// glass panes and their shards, the laser with its button and beam, the water and the punch pads
// with their fists, and lists them in the level manager (Obstacles, Glasses, Laser; the pads as
// level parts) for the start screen to reset. Every place, size and force comes from the layout; only the
// shapes of the machines (a fist, a spring, a beam's posts) are the builder's.
//
// Runs while the scene is loading, after the level builder and before the nav mesh is built: the
// water and the punchers' bases are cut out of it, the obstacles carry run-time obstacles.

#include "scene/LevelBuilder.h"

class LevelManager;
class PunchButton;

// What the level manager's fields do not name.
struct HazardsBuild {
    std::vector<host::Ref<PunchButton>> punchPads; // the layout's order
};

namespace HazardsBuilder {

HazardsBuild Build(host::Scene& scene, const LevelLayout& layout, const LevelBuild::Places& places,
                   LevelManager& levels);

} // namespace HazardsBuilder
