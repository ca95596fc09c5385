#pragma once
// The game's two scenes, the arena and the lane, and the change from one to the other. The run
// owns one and hands it to the builders, which wire the controls that ask for a change (the start
// screen's LANE RUN, the lane's ARENA). Between frames the run carries a change out: the loaded
// scene is unloaded (the persistent services stay), the scene starts flat again, and the other is
// built from its layout. Its services take over the survivors and its screens start at "Loadout".

#include <optional>
#include <string_view>

namespace host {
class Scene;
}
struct LaneLayout;
struct LevelLayout;

class SceneSwitch {
public:
    enum class Which { Arena, Lane };
    static std::string_view NameOf(Which which); // "arena", "lane"

    // What each scene is built from; a scene without a layout cannot be switched to. The layouts
    // must outlive the switch.
    SceneSwitch(const LevelLayout* arena, const LaneLayout* lane) : _arena(arena), _lane(lane) {}
    SceneSwitch(const SceneSwitch&) = delete;
    SceneSwitch& operator=(const SceneSwitch&) = delete;

    bool CanLoad(Which which) const;
    // Builds the scene into an empty (or just unloaded) scene and traces a "scene" event.
    void Load(host::Scene& scene, Which which);
    std::optional<Which> Loaded() const { return _loaded; }

    // Asked for by a button's press: carried out by ApplyPending, never during the frame.
    void Request(Which which);
    bool HasRequest() const { return _request.has_value(); }
    // Between frames: unloads the loaded scene and loads the requested one. False when nothing waits.
    bool ApplyPending(host::Scene& scene);

    // The warning a control gives when it asks for a scene this run cannot load.
    static void Refuse(Which which);

private:
    const LevelLayout* _arena;
    const LaneLayout* _lane;
    std::optional<Which> _loaded;
    std::optional<Which> _request;
};
