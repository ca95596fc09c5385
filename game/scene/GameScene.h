#pragma once
// Builds the game's one scene: the services, the screens and the arena the layout describes.
// Later content (runners, hazards, interface) is added here.

#include "scene/LevelBuilder.h"

namespace host {
class Scene;
}

namespace GameScene {

// Builds every object while the scene is loading, then lets the services find each other and
// start: the GameManager enters "Loadout" when it is enabled. The layout must be one the reader
// accepted.
LevelBuild Build(host::Scene& scene, const LevelLayout& layout);

} // namespace GameScene
