#pragma once
// Builds the game's one scene. Later content (level, runners, hazards, interface) is added here.

namespace host {
class Scene;
}

namespace GameScene {

// Builds every object while the scene is loading, then lets the services find each other and
// start: the GameManager enters "Loadout" when it is enabled.
void Build(host::Scene& scene);

} // namespace GameScene
