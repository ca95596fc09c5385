#pragma once
// Builds the lane scene: the road from the layout (LevelBuilder), the lane character with its
// figure, the pushable cubes, the coins, the world's curve, the follow camera, its three screens and
// the services, taking over those that survived the last scene.

#include "host/core/Object.h"
#include "scene/LevelBuilder.h"
#include "scene/ScreensBuilder.h"

class LaneCourse;
class SceneSwitch;

struct LaneSceneBuild {
    LaneBuild ground;
    LaneScreens screens;
    host::Ref<LaneCourse> course;
};

namespace LaneScene {

// `scenes`: the run's scene switch, which the screens' ARENA asks; none, ARENA says it cannot.
LaneSceneBuild Build(host::Scene& scene, const LaneLayout& layout, SceneSwitch* scenes = nullptr);

} // namespace LaneScene
