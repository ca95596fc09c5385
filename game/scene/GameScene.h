#pragma once
// Builds the game's one scene: the arena the layout describes, the templates, the player's runner,
// the level services with their designers' fields, and the four screens. Each part of the arena is
// one function of the builder; a later part (bots, hazards, the monster, a screen) is added beside
// them and reaches what it needs through the GameBuild.

#include "scene/LevelBuilder.h"
#include "scene/ScreensBuilder.h"

#include <vector>

namespace host {
class GameObject;
class Scene;
} // namespace host
class Coin;
class LevelManager;
class SceneSwitch;
class Player;
class PunchButton;

class NameLabels;

struct GameBuild {
    LevelBuild level;
    Screens screens;
    // Inactive; its children are the templates the game copies with Instantiate.
    host::Ref<host::GameObject> templates;
    // A runner as a whole: the root, holding the character (Player, body, animator, ragdoll, view
    // probe, name label). The player's runner is a copy; a bot is a copy with an agent added.
    host::Ref<host::GameObject> runnerTemplate;
    host::Ref<Player> player; // Players[0]
    host::Ref<LevelManager> levelManager;
    // The level parts the builder registered, the layout's order.
    std::vector<host::Ref<Coin>> coins;
    std::vector<host::Ref<PunchButton>> punchPads;
    host::Ref<NameLabels> labels; // the runners' names on the screen
};

namespace GameScene {

// Builds every object while the scene is loading, then lets the services find each other and
// start: the GameManager enters "Loadout" when it is enabled. The layout must be one the reader
// accepted.
// `scenes`: the run's scene switch, which the start screen's LANE RUN asks; none, no such control.
GameBuild Build(host::Scene& scene, const LevelLayout& layout, SceneSwitch* scenes = nullptr);

// The sound service with its sources and the game's clips, unless one survived the last scene.
void AddSoundManager(host::Scene& scene);

} // namespace GameScene
