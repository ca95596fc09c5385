#pragma once
// The game's two scenes, the arena and the lane, and the change from one to the other. A button
// asks for the change; between frames the loop carries it out: the loaded scene is unloaded (the
// persistent services stay), the scene starts flat again, and the other is built from its layout.
// Its services take over the survivors and its screens start at "Loadout".

#include <optional>
#include <string_view>

namespace host {
class Scene;
}
struct LaneLayout;
struct LevelLayout;

namespace SceneSwitch {

enum class Which { Arena, Lane };
std::string_view NameOf(Which which); // "arena", "lane"

// What each scene is built from; a scene without a layout cannot be switched to. The layouts must
// outlive the run.
void SetLayouts(const LevelLayout* arena, const LaneLayout* lane);
bool CanLoad(Which which);

// Builds the scene into an empty (or just unloaded) scene and traces a "scene" event.
void Load(host::Scene& scene, Which which);
std::optional<Which> Loaded();

// Asked for by a button's press: carried out by ApplyPending, never during the frame.
void Request(Which which);
bool HasRequest();
// Between frames: unloads the loaded scene and loads the requested one. False when nothing waits.
bool ApplyPending(host::Scene& scene);
// Forgets the loaded scene and any request (a new run, a test's new world).
void Reset();

} // namespace SceneSwitch
