#pragma once
// One runner as the arena has it: the template every runner is copied from (the root that dying
// and closing switch off, holding the character: Player, body, animator and its driver, ragdoll,
// figure, view probe, water probe, name label), and the copies that play, the player's runner
// and the bots. The arena and every test that needs runners build them here, so that a runner in
// a test is the game's runner. Every size comes from the layout.

#include "scene/LevelLayout.h"

namespace host {
class GameObject;
class NavMeshAgent;
class Scene;
class Transform;
} // namespace host
class DynamicJoystick;
class Player;

namespace RunnerBuilder {

// Under `parent`, which should be inactive: the template is copied, never played.
host::GameObject& Template(host::Scene& scene, host::Transform& parent, const LevelLayout::Runner& runner);

// The player's runner, "PlayerRunner": a copy of the template at `start`, steered by the joystick,
// named "You", its figure with the ring round its feet.
Player& PlayerRunner(host::Scene& scene, host::Transform& parent, const host::GameObject& runnerTemplate,
                     host::Vector3 start, DynamicJoystick* joystick);

// Bot `number` (from 1), "Bot <number>": a copy at `start` walked by its agent (the layout's bots'
// agent, as tall as the runner) in the body colour its number takes, its flag shown.
Player& Bot(host::Scene& scene, host::Transform& parent, const host::GameObject& runnerTemplate, int number,
            host::Vector3 start, const LevelLayout& layout);

// An agent's designer values.
void ApplyAgent(host::NavMeshAgent& agent, const LevelLayout::Agent& values);

} // namespace RunnerBuilder
