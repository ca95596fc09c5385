#pragma once
// The renderer's test scene (--sandbox): a lit floor with walls, boxes, glass, water and a glowing
// beam, a capsule runner steered by the arrow keys, a scene camera whose live picture shows on a
// screen in the scene, and an interface with a text, a press counter button and a fill dial.

#include <string>

namespace host {
class Scene;
}

namespace SandboxScene {

struct Options {
    bool sceneCamera = true; // the camera drawing into the in-scene screen's texture
    bool interface = true;
};

void Build(host::Scene& scene, const Options& options);
inline void Build(host::Scene& scene) {
    Build(scene, Options{});
}

// The button's label after `presses` presses.
std::string ButtonLabel(long presses);

} // namespace SandboxScene
